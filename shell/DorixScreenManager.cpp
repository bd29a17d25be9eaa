/*
 * Turns a screen number into a template path and hands it to the generic UI::ScreenManager. The
 * name is worked out at each push or replace, so a change in the settings affects the next call,
 * not a screen already open.
 */
#include "shell/DorixScreenManager.h"

#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/ScreenManager.h"

// An index outside the table gives an empty name. SHOP_SCREEN is 2, so it yields the Valentines
// path while showValentinesPopup is on, and Screens/ShopScreen when it is off or the settings are
// missing.
std::string DorixScreenManager::GetScreenName(Screen screen) {
    const int index = static_cast<int>(screen);
    if (index < 0 || index >= SCREEN_COUNT) {
        return {};
    }
    const std::string seasonal = SeasonalScreenNames[index];
    if (!seasonal.empty()) {
        if (DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance()) {
            const auto settings = manager->GetGameSettings();
            if (settings != nullptr && settings->showValentinesPopup) {
                return seasonal;
            }
        }
    }
    return ScreenNames[index];
}

// Returns null when there is no screen manager, so callers must check the result.
UI::Screen* DorixScreenManager::PushScreen(Screen screen, bool pushBehind) {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    return screens != nullptr ? screens->PushScreen(GetScreenName(screen), pushBehind) : nullptr;
}

UI::Screen* DorixScreenManager::ReplaceScreen(Screen screen, bool pushBehind) {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    return screens != nullptr ? screens->ReplaceScreen(GetScreenName(screen), pushBehind) : nullptr;
}
