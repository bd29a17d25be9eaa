#pragma once

#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

class GridPiece;

// The first-time tutorial on the endless board.
class FTUE : public Core::Utils::BaseBehaviour {
public:
    // While set, the board holds turn processing and ten detection.
    static bool FreezeGameplay() { return s_freezeGameplay; }

    // The board built a special cell.
    void CheckSeenBlockType(GridPiece* cell);
    // The board met a special cell it cannot build: the game needs an update.
    void ShowUpgradeMessage();
    void SetUpgradePopup(Engine::GameObject* popup) { m_upgradePopup = popup; }

    static inline bool s_freezeGameplay = false;

private:
    Engine::Ref<Engine::GameObject> m_upgradePopup;
};
