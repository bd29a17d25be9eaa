#pragma once

#include "shell/Screen.h"

// The home screen after the first-time tutorial. Play starts the endless game on a gameplay screen
// pushed over this one, so that leaving the game comes back here; Quit asks before closing the game.
class StartScreen : public UI::Screen {
public:
    // One play press per visit: a second press before the screen has come back in does nothing.
    bool m_buttonPressed = false;

    bool IsButtonPressed() const { return m_buttonPressed; }

    void OnPlayPressed();
    void OnQuitPressed();

    void TransitionedIn() override;
};
