#pragma once

#include "shell/debug/OvantisDebugPage.h"

// The menu's own page: hides its toggle, and opens the ad mediation debugger.
class DebugMenuDebugPage : public OvantisDebugPage {
public:
    void AddFunctionButtonsToList() override;
    void AddTextStringsToList() override {}

    static bool IsButtonVisible() { return m_buttonVisible; }

    static inline bool m_buttonVisible = true;
    Engine::Ref<OvantisDebugButton> m_buttonVisibleButton;

private:
    void FlipButtonVisible();
};
