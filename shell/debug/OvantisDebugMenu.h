/*
 * Connects the debug pages with the panel that shows them. The owner adds groups of pages, the
 * press handlers turn pages or switch the panel, and the settings event drives the look of the
 * toggle. Two virtual methods let a derived menu add pages of its own or extend the reaction to
 * new settings.
 */
#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/debug/DebugRowConfigs.h"
#include "shell/debug/OvantisDebugPage.h"

#include <string>
#include <vector>

class DebugMenuDebugPage;

// The paged debug menu. The menu removes itself as it starts, unless the debug key opened it
// (m_openedByKey): then the key's owner adds the pages.
class OvantisDebugMenu : public Engine::Behaviour {
public:
    using DebugButtonConfig = ::DebugButtonConfig;
    using DebugTextConfig = ::DebugTextConfig;
    using DebugInputFieldConfig = ::DebugInputFieldConfig;

    static constexpr const char* MENU_TEMPLATE = "Debug/DebugMenu";
    static constexpr const char* PAGE_TEMPLATE = "Debug/DebugPage";

    void PrevPagePressed();
    void NextPagePressed();
    void ShowHideDebug();
    void HideAllDebug();

    void AddCorePages();
    void AddAdsPage();
    virtual void AddProjectPages() {}

    // An override should call this one, since it sets the flag without which the toggle stays
    // white.
    virtual void HandleGameSettingsUpdated();

    int GetCurrentPage() const { return m_currentPage; }
    const std::vector<Engine::Ref<OvantisDebugPage>>& GetPages() const { return m_pages; }

    Engine::Ref<Engine::GameObject> m_canvas;
    Engine::Ref<Engine::GameObject> m_pageHolder;
    Engine::Ref<Engine::GameObject> m_panel;
    Engine::Ref<Engine::Image> m_panelToggle;
    Engine::Ref<Engine::Text> m_panelText;

    std::vector<Engine::Ref<OvantisDebugPage>> m_pages;
    // Index into m_pages; the paging methods wrap it, so it stays within the list.
    int m_currentPage = 0;
    // Null until AddCorePages has run, and until then the toggle is not hidden.
    Engine::Ref<DebugMenuDebugPage> m_debugMenuDebugPage;
    bool m_hasReceivedGameSettings = false;
    bool m_openedByKey = false;

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

private:
    // Defined in the source file, so new page types have to be added from there.
    template <class Page>
    Page* AddPage(const std::string& title);
    void ShowCurrentPage();
    void SetToggleColour();
};
