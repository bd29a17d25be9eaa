/*
 * Gives each diagnostic channel a fixed number that platform code can pass around as a plain int.
 */
#pragma once

// Diagnostic channels shared by the platform code.
namespace SharedSystems {

// The values run from 0 to 38 without gaps, so MAX_SYSTEMS is both the channel count and a fitting
// size for an array indexed by channel. A new channel goes before it and raises it by one.
enum Systems : int {
    TARVO = 0,
    OS_MESSAGES = 1,
    HTTP_REQUEST = 2,
    HTTP_RESPONSE = 3,
    HTTP_PRETTY_RESPONSE = 4,
    SERVER_OBJECT = 5,
    SERVER_CACHE = 6,
    ANALYTICS = 7,
    UA_ANALYTICS = 8,
    AUDIO = 9,
    SCREEN_MANAGER = 10,
    POPUP_MANAGER = 11,
    DRAG_AND_DROP = 12,
    QUEST = 13,
    UIIMAGE_PICKER = 14,
    CAMERA_FEED = 15,
    CORE = 16,
    WEB_IMAGE = 17,
    FACEBOOK_HELPER = 18,
    MARKET = 19,
    ADS = 20,
    GDPR = 21,
    TEXT_MANAGER = 22,
    UPGRADES_SERVER = 23,
    APPS_FLYER = 24,
    DEBUG_UTILS = 25,
    MENU_MEDIATOR = 26,
    NOTIFICATIONS = 27,
    SAVE_DATA = 28,
    EVERYPLAY = 29,
    CROSS_PROMOTION = 30,
    GAME_SETTINGS = 31,
    MUTATION_HISTORY = 32,
    SPECIAL_OFFER = 33,
    XPSYSTEM = 34,
    ECONOMY = 35,
    THEME_MANAGER = 36,
    NETWORK_MANAGER = 37,
    ATTRIBUTION = 38,
    MAX_SYSTEMS = 39,
};

} // namespace SharedSystems
