#include "settings/DefaultGameSettings.h"

#include "backend/JSON.h"
#include "core/Debugger.h"
#include "core/DorixSystems.h"
#include "engine/Resources.h"

#include <optional>
#include <string>

namespace DorixServerObjects {

const JsonTable& DefaultGameSettings::Get() {
    static const JsonTable s_defaults = Load();
    return s_defaults;
}

JsonTable DefaultGameSettings::Load() {
    const std::optional<std::string> text = Engine::Resources::LoadText(RESOURCE_PATH);
    bool success = false;
    JsonValue document = text ? JSON::JsonDecode(*text, success) : JsonValue();
    if (!success || !document.IsTable()) {
        Core::Debugging::Debugger::Error(std::string("Built-in settings unreadable: ") + RESOURCE_PATH,
                                         DorixSystems::GAME_SETTINGS);
        return JsonTable();
    }
    return std::move(*document.AsTable());
}

} // namespace DorixServerObjects
