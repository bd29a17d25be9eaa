#pragma once

#include "core/BaseBehaviour.h"

// The start screen's first-time hint for the adventure: shown once, after a few sessions, while the
// adventure is not the main button and the player has not opened it from the start screen.
class StartScreenFtueWidget : public Core::Utils::BaseBehaviour {
public:
    // Shows the hint when it is due; true when it did.
    bool TryShowAdventureHint();
    void RemoveWidget();
    bool IsShowing() const { return m_showing; }

protected:
    void OnEnabled() override;

private:
    bool m_showing = false;
};
