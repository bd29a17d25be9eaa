#pragma once

#include "backend/JsonTable.h"

namespace DorixServerObjects {

// The game's built-in settings values that the back end is expected to send but may not: the
// settings document of the baked back-end cache shipped with the game, read once.
class DefaultGameSettings {
public:
    static constexpr const char* RESOURCE_PATH = "Configs/tarvo_cache";
    static constexpr const char* SETTINGS_ID = "settings";

    // The parsed document; empty when it cannot be read.
    static const JsonTable& Get();

    DefaultGameSettings() = delete;

private:
    static JsonTable Load();
};

} // namespace DorixServerObjects
