/*
 * Supplies the default settings table from the shipped cache file, or from a small literal when
 * that file is unusable. Get triggers Load on first use, and later calls share the same table.
 */
#include "settings/DefaultGameSettings.h"

#include "backend/JSON.h"
#include "core/Debugger.h"
#include "core/DorixSystems.h"
#include "engine/Log.h"
#include "engine/Resources.h"

#include <optional>
#include <string>

namespace DorixServerObjects {

const JsonTable& DefaultGameSettings::Get() {
    // A function-local static is initialised once, even with concurrent first calls, and the
    // returned reference stays valid until program exit.
    static const JsonTable s_defaults = Load();
    return s_defaults;
}

namespace {

// What the game plays with when the shipped file is missing or damaged: the endless and expert boards.
constexpr const char* BUILT_IN_SETTINGS = R"({
  "levelSettings": {"level_number": -1, "grid_width": 5, "grid_height": 5,
                    "number_probabilities": [0.6, 1.4, 1.4, 1.3, 1.2, 1.0, 0.8],
                    "shape_probabilities": [0.45, 0.35, 0.2]},
  "expertSettings": {"level_number": -2, "grid_width": 5, "grid_height": 5,
                     "number_probabilities": [0.3, 0.9, 1.0, 1.1, 1.1, 1.2, 1.3],
                     "shape_probabilities": [0.25, 0.4, 0.35]}})";

} // namespace

JsonTable DefaultGameSettings::Load() {
    const std::optional<std::string> text = Engine::Resources::LoadText(RESOURCE_PATH);
    bool success = false;
    const JsonValue cache = text ? JSON::JsonDecode(*text, success) : JsonValue();
    // The file nests the settings under cached_objects, whereas the literal used as fallback is
    // the settings table itself.
    JsonValue document = cache.Get("cached_objects").Get(SETTINGS_ID);
    // With no text, success keeps its initial false, so a missing file and a failed decode take
    // the same branch.
    if (!success || !document.IsTable()) {
        Core::Debugging::Debugger::Error(std::string("Built-in settings unreadable: ") + RESOURCE_PATH,
                                         DorixSystems::GAME_SETTINGS);
        Engine::Log::Error(std::string("settings: ") + RESOURCE_PATH + ".json" +
                           (text ? " is damaged" : " is missing") + "; the built-in boards are used");
        document = JSON::JsonDecode(BUILT_IN_SETTINGS);
    }
    // The document's own identity is the cache's business, not a built-in value.
    document.AsTable()->Erase("object_type");
    document.AsTable()->Erase("object_id");
    // Moves the table out of the local document, which is not used afterwards.
    return std::move(*document.AsTable());
}

} // namespace DorixServerObjects
