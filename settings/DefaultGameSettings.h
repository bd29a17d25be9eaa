#pragma once

#include "backend/JsonTable.h"

namespace DorixServerObjects {

// The game's built-in settings values that the back end is expected to send but may not: one partial
// settings document shipped with the game, read once.
class DefaultGameSettings {
public:
    static constexpr const char* RESOURCE_PATH = "Configs/default_game_settings";

    // The parsed document; empty when it cannot be read.
    static const JsonTable& Get();

    DefaultGameSettings() = delete;

private:
    static JsonTable Load();
};

} // namespace DorixServerObjects
