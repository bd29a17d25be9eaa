/*
 * Puts two buttons on the page, of which the second grants 100 XP if an XP manager exists.
 */
#include "shell/debug/XPDebugPage.h"

#include "economy/XPManager.h"

void XPDebugPage::AddFunctionButtonsToList() {
    // The buttons keep these callbacks after this method returns, so they capture a Ref and look
    // the page up on each press; if it is gone, the press does nothing.
    Engine::Ref<XPDebugPage> self(this);
    constexpr Engine::ColorF BLACK = Engine::ColorF::FromRgba(0x000000FF);
    m_debugButtons.push_back({"Unlock All Items",
                              [self] {
                                  if (XPDebugPage* page = self.Get()) {
                                      page->UnlockAllItems();
                                  }
                              },
                              Engine::ColorF::FromRgba(0xFF0000FF), BLACK});
    m_debugButtons.push_back({"Give 100 XP",
                              [self] {
                                  if (XPDebugPage* page = self.Get()) {
                                      page->GiveXP();
                                  }
                              },
                              Engine::ColorF::FromRgba(0x00FF00FF), BLACK});
}

void XPDebugPage::GiveXP() {
    if (Core::XP::XPManager* xp = Core::XP::XPManager::Instance()) {
        xp->GiveXP(100);
    }
}
