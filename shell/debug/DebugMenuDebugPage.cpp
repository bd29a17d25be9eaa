#include "shell/debug/DebugMenuDebugPage.h"

#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "shell/debug/DebuggingGUI.h"
#include "shell/debug/IMGUIDebug.h"

namespace {
constexpr Engine::ColorF WHITE = Engine::ColorF::FromRgba(0xFFFFFFFF);
constexpr Engine::ColorF BLACK = Engine::ColorF::FromRgba(0x000000FF);
constexpr Engine::ColorF BLUE = Engine::ColorF::FromRgba(0x0000FFFF);
} // namespace

void DebugMenuDebugPage::AddFunctionButtonsToList() {
    Engine::Ref<DebugMenuDebugPage> self(this);
    // Made at once rather than listed, so the page keeps the row to relabel it.
    m_buttonVisibleButton = CreateButton({"Button is visible",
                                          [self] {
                                              if (DebugMenuDebugPage* page = self.Get()) {
                                                  page->FlipButtonVisible();
                                              }
                                          },
                                          WHITE, BLACK});
    // No ad mediation SDK runs here, so its debugger screen has nothing to open.
    m_debugButtons.push_back({"MAX Mediation Debugger", [] {}, BLUE, WHITE});
    // The older single-panel screen; it would remove itself at start if nothing opened it.
    m_debugButtons.push_back({"Debugging Panel",
                              [] {
                                  if (auto* canvas =
                                          Engine::SceneManager::FindFirstActive<Engine::Canvas>()) {
                                      DebuggingGUI::Open(canvas->GetGameObject());
                                  }
                              },
                              WHITE, BLACK});
    // The named-log console; one is enough, it outlives scene loads.
    m_debugButtons.push_back({"Log Console",
                              [] {
                                  if (Engine::SceneManager::FindFirstActive<IMGUIDebug>() == nullptr) {
                                      Engine::GameObject::Create("IMGUIDebug")->AddComponent<IMGUIDebug>();
                                  }
                              },
                              WHITE, BLACK});
}

void DebugMenuDebugPage::FlipButtonVisible() {
    m_buttonVisible = !m_buttonVisible;
    if (OvantisDebugButton* row = m_buttonVisibleButton.Get()) {
        row->SetButtonText(m_buttonVisible ? "Button visible" : "Button invisible");
    }
}
