#pragma once

#include "engine/Ref.h"
#include "shell/Screen.h"

#include <string>

class XPBar;

namespace UI {

// A screen that places the experience bar under the root canvas while it is shown (when the
// experience system is on), hides it while another screen is on top, and removes it with itself.
class XPBarScreen : public Screen {
public:
    // From the template: the bar's template path; empty for no bar.
    std::string m_XPBar;

    void SetXPBar(std::string barTemplate) { m_XPBar = std::move(barTemplate); }
    void HideXPBar(bool hidden);
    void ShowXPBarOnTop();
    XPBar* GetXPBar() const { return m_XPBarGO.Get(); }
    bool IsXPBarHidden() const { return m_xpBarIsHidden; }

protected:
    void OnStarted() override;
    void OnReEnable() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    Engine::Ref<XPBar> m_XPBarGO;
    bool m_xpBarIsHidden = false;
};

} // namespace UI
