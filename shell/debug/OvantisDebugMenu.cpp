/*
 * Builds the pages from a template, shows one of them at a time and colours the panel toggle by
 * the A/B group in the game settings. Added pages collect in one list, and the current index into
 * it decides which page is active after each addition or page turn. The toggle is recoloured when
 * the panel is switched or new settings arrive.
 */
#include "shell/debug/OvantisDebugMenu.h"

#include "backend/TarvoEvents.h"
#include "engine/Resources.h"
#include "settings/GameSettingsManager.h"
#include "shell/debug/AdsDebugPage.h"
#include "shell/debug/DebugMenuDebugPage.h"
#include "shell/debug/TarvoDebugPage.h"
#include "shell/debug/XPDebugPage.h"

#include <algorithm>
#include <cctype>

using Handler = Core::Events::Event<>::Handler;

void OvantisDebugMenu::OnCreated() {
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe(
        Handler::Bind<&OvantisDebugMenu::HandleGameSettingsUpdated>(this));
}

void OvantisDebugMenu::OnDestroyed() {
    // Names the same method and instance as the subscription; left subscribed, the event would
    // call into a destroyed menu.
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(
        Handler::Bind<&OvantisDebugMenu::HandleGameSettingsUpdated>(this));
}

void OvantisDebugMenu::OnStarted() {
    // The flag has to be set before the menu starts, or the menu is destroyed here.
    if (!m_openedByKey) {
        Engine::Object::Destroy(GetGameObject());
    }
}

// Configures the new page before listing it, then reapplies visibility so that a page other than
// the current one is hidden at once. When the template gives no copy, it returns null and the list
// is unchanged.
template <class Page>
Page* OvantisDebugMenu::AddPage(const std::string& title) {
    Engine::GameObject* copy = Engine::Resources::Instantiate(PAGE_TEMPLATE, m_pageHolder.Get());
    if (copy == nullptr) {
        return nullptr;
    }
    Page* page = copy->AddComponent<Page>();
    page->Config(title);
    m_pages.emplace_back(page);
    ShowCurrentPage();
    return page;
}

void OvantisDebugMenu::AddCorePages() {
    AddPage<OvantisDebugPage>("Core");
    AddPage<TarvoDebugPage>("Tarvo");
    AddPage<XPDebugPage>("XP System");
    // Kept because SetToggleColour asks about the button's visibility only while this page exists.
    m_debugMenuDebugPage = AddPage<DebugMenuDebugPage>("Debug Menu");
}

void OvantisDebugMenu::AddAdsPage() {
    AddPage<AdsDebugPage>("Ads");
}

void OvantisDebugMenu::NextPagePressed() {
    if (m_pages.empty()) {
        return;
    }
    // Wraps at the end: with four pages, index 3 goes to 0.
    m_currentPage = m_currentPage + 1 >= static_cast<int>(m_pages.size()) ? 0 : m_currentPage + 1;
    ShowCurrentPage();
}

void OvantisDebugMenu::PrevPagePressed() {
    if (m_pages.empty()) {
        return;
    }
    // Wraps the other way: with four pages, index 0 goes to 3.
    m_currentPage = m_currentPage == 0 ? static_cast<int>(m_pages.size()) - 1 : m_currentPage - 1;
    ShowCurrentPage();
}

void OvantisDebugMenu::ShowCurrentPage() {
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        // A page that is gone is skipped but keeps its place, so the other indices do not shift.
        if (OvantisDebugPage* page = m_pages[i].Get()) {
            page->GetGameObject()->SetActive(static_cast<int>(i) == m_currentPage);
        }
    }
}

void OvantisDebugMenu::ShowHideDebug() {
    if (Engine::GameObject* panel = m_panel.Get()) {
        panel->SetActive(!panel->IsActiveSelf());
    }
    SetToggleColour();
}

void OvantisDebugMenu::HideAllDebug() {
    if (Engine::GameObject* canvas = m_canvas.Get()) {
        canvas->SetActive(false);
    }
}

void OvantisDebugMenu::HandleGameSettingsUpdated() {
    m_hasReceivedGameSettings = true;
    SetToggleColour();
}

void OvantisDebugMenu::SetToggleColour() {
    Engine::Image* toggle = m_panelToggle.Get();
    Engine::Text* label = m_panelText.Get();
    // Zero alpha makes the toggle invisible while its object stays active; the label is disabled
    // instead.
    if (m_debugMenuDebugPage.Get() != nullptr && !DebugMenuDebugPage::IsButtonVisible()) {
        if (toggle != nullptr) {
            toggle->SetColor(Engine::ColorF{0.0f, 0.0f, 0.0f, 0.0f});
        }
        if (label != nullptr) {
            label->SetEnabled(false);
        }
        return;
    }
    // Undoes an earlier hiding, and white remains the colour until settings have arrived.
    if (toggle != nullptr) {
        toggle->SetColor(Engine::ColorF::FromRgba(0xFFFFFFFF));
    }
    if (label != nullptr) {
        label->SetEnabled(true);
    }
    if (!m_hasReceivedGameSettings) {
        return;
    }
    // Stays empty when the manager, its settings or the group is missing, which ends in green with
    // an empty label.
    std::string group;
    if (auto* manager = Tarvo::GameSettingsManager::Instance()) {
        if (const auto& settings = manager->HeldSettings(); settings && settings->abGroup) {
            group = *settings->abGroup;
        }
    }
    // Only the comparison ignores case: "A" and "a" both give red, "B" gives green, and the label
    // shows the group as it was received.
    std::string lower = group;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (toggle != nullptr) {
        toggle->SetColor(lower == "a" ? Engine::ColorF::FromRgba(0xFF0000FF)
                                      : Engine::ColorF::FromRgba(0x00FF00FF));
    }
    if (label != nullptr) {
        label->SetText(group);
    }
}
