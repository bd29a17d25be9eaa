#pragma once

#include <array>
#include <string>

namespace UI {
class Screen;
}

// The game's screens by name, with the seasonal variants the settings can switch on.
class DorixScreenManager {
public:
    enum Screen : int { START_SCREEN = 0, GAMEPLAY_SCREEN = 1, SHOP_SCREEN = 2, CHALLENGER_SCREEN = 3 };
    static constexpr int SCREEN_COUNT = 4;

    static constexpr std::array<const char*, SCREEN_COUNT> ScreenNames = {
        "Screens/StartScreen", "Screens/GameplayScreen", "Screens/ShopScreen", "Screens/ChallengeScreen"};
    // Empty: the screen has no seasonal variant.
    static constexpr std::array<const char*, SCREEN_COUNT> SeasonalScreenNames = {
        "", "", "Screens/Seasonal/ShopScreenValentines", ""};

    // The seasonal template while the settings' valentines switch is on and the screen has one.
    static std::string GetScreenName(Screen screen);
    static UI::Screen* PushScreen(Screen screen, bool pushBehind = false);
    static UI::Screen* ReplaceScreen(Screen screen, bool pushBehind = false);

    DorixScreenManager() = delete;
};
