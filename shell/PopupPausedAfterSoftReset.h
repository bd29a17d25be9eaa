#pragma once

#include "shell/PopupBase.h"

// Holds the game still (time scale 0, sound off) after the application comes back from a soft reset,
// until the player continues. The back key continues too, whatever other popups are open.
class PopupPausedAfterSoftReset : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "PopUps/PopupPausedAfterSoftReset";
    static constexpr const char* MENU_SELECT_SFX = "MENU_SELECT";
    static constexpr int POP_UP_CLOSED = 0;

    // Opens the popup unless it is showing already.
    static void TryToShow();
    static bool IsShowing() { return s_showing; }

    // Bound to the button.
    void OnClosePressed();
    void OnBackPressed() override { OnClosePressed(); }

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

private:
    static inline bool s_showing = false;
    // Game time and sound are held since OnStarted and not yet given back.
    bool m_holding = false;
};
