#pragma once

// The game's diagnostic channels; they continue the shared numbering.
namespace DorixSystems {

enum Systems : int {
    DORIX_SERVER = 39,
    MENU_MEDIATOR = 40,
    RATE_APP_MANAGER = 41,
    GAME_SETTINGS = 42,
    LEVEL_MANAGER = 43,
    ADVENTURE_SERVER = 44,
    FACEBOOK_LOGIN = 45,
    THEME_MANAGER = 46,
    MAX_SYSTEMS = 47,
};

} // namespace DorixSystems
