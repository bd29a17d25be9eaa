/*
 * Keeps one XP bar object in step with the screen's start, return, covering and destruction. The
 * bar hangs under the shared canvas and not under the screen, so those steps have to switch it or
 * destroy it by hand. m_xpBarIsHidden outlives a covering and decides whether the return shows the
 * bar.
 */
#include "economy/XPBarScreen.h"

#include "economy/XPBar.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "shell/ScreenManager.h"

namespace UI {

void XPBarScreen::OnStarted() {
    Screen::OnStarted();
    const auto settings = XPBar::CurrentSettings();
    ScreenManager* screens = ScreenManager::Instance();
    // Missing settings count as the system being on.
    if (m_XPBar.empty() || (settings && !settings->xpSystemOn) || screens == nullptr) {
        return;
    }
    Engine::GameObject* object = Engine::Resources::Instantiate(m_XPBar, screens->GetCanvasObject());
    m_XPBarGO = object != nullptr ? object->GetComponent<XPBar>() : nullptr;
    if (object != nullptr) {
        // HideXPBar may have been called before the bar existed; its choice is applied here.
        object->SetActive(!m_xpBarIsHidden);
    }
}

void XPBarScreen::HideXPBar(bool hidden) {
    m_xpBarIsHidden = hidden;
    if (XPBar* bar = m_XPBarGO.Get()) {
        bar->GetGameObject()->SetActive(!hidden);
    }
}

void XPBarScreen::ShowXPBarOnTop() {
    if (XPBar* bar = m_XPBarGO.Get()) {
        bar->GetGameObject()->SetAsLastSibling();
        bar->SetInitBar();
    }
}

void XPBarScreen::OnReEnable() {
    Screen::OnReEnable();
    if (XPBar* bar = m_XPBarGO.Get(); bar != nullptr && !m_xpBarIsHidden) {
        bar->GetGameObject()->SetActive(true);
        bar->SetValues();
    }
}

void XPBarScreen::OnDisabled() {
    if (XPBar* bar = m_XPBarGO.Get()) {
        bar->GetGameObject()->SetActive(false);
    }
    Screen::OnDisabled();
}

void XPBarScreen::OnDestroyed() {
    if (XPBar* bar = m_XPBarGO.Get()) {
        Engine::Object::Destroy(bar->GetGameObject());
    }
    Screen::OnDestroyed();
}

} // namespace UI
