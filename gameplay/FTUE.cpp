#include "gameplay/FTUE.h"

#include "engine/Log.h"

void FTUE::CheckSeenBlockType(GridPiece* cell) {
    // The explanations of each special cell come with the tutorial's steps.
    (void)cell;
}

void FTUE::ShowUpgradeMessage() {
    Engine::Log::Warning("FTUE: the level holds a special cell this version cannot build");
    if (Engine::GameObject* popup = m_upgradePopup.Get()) {
        popup->SetActive(true);
    }
}
