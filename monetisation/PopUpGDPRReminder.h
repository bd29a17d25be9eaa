#pragma once

#include "engine/Routine.h"
#include "engine/RoutineHandle.h"
#include "shell/PopupBase.h"

namespace UI::Popups {

// A reminder in the middle of the screen for a player who refused: the way to the privacy
// settings, or away. It may close by itself after a while of game time.
class PopUpGDPRReminder : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/Popups/PopUpGDPRReminder";
    static constexpr const char* ANALYTIC_POP_UP = "popup";

    void Config(bool autoClose, float autoCloseTime);
    void ClosePopup();
    void OnPrivacyButtonPressed();
    // The system back key does nothing here.
    void OnBackPressed() override {}

    bool IsAutoClosing() const { return m_autoClose.IsRunning(); }

private:
    Engine::Routine AutoClose(float seconds);

    float m_closeTime = 0.0f;
    Engine::RoutineHandle m_autoClose;
};

} // namespace UI::Popups
