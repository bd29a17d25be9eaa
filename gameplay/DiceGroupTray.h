#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "gameplay/DiceGroup.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {
class RectTransform;
}
class GridCreator;

// The slots of pieces the player drags onto the board; a new set is drawn when the last one is
// placed.
class DiceGroupTray : public Core::Utils::BaseBehaviour {
public:
    static constexpr int SLOT_COUNT = 3;

    // Scene references, set by the template that makes the tray.
    void SetSpawnPoints(std::vector<Engine::RectTransform*> slots);
    void SetGridCreator(GridCreator* board);
    void SetDiceGroupPrefab(std::string path) { m_diceGroupPrefab = std::move(path); }

    // A piece was dropped onto the board.
    void GroupPlaced(DiceGroup* piece);
    // Fills every slot when forced or when the tray waits for pieces.
    virtual void SpawnDiceGroups(bool forceSpawn);
    // A piece from a stored state (a fresh draw without one) in that slot; null for a slot that does
    // not exist.
    DiceGroup* CreateDiceGroup(int slot, const std::optional<DiceGroup::State>& state);
    void ClearTray();
    void SetGroupDisabled(bool disabled, int slot);
    void DisableAllGroups(bool disabled);
    // After a piece turned.
    void RotationDone() {}

    std::vector<DiceGroup*> GetDiceGroups() const;
    int GetNumDiceGroupsPlaced() const { return m_diceGroupsPlaced; }
    Engine::RectTransform* GetSpawnPoint(int slot) const;
    GridCreator* GetGridCreator() const { return m_gridCreator.Get(); }

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    virtual void Restart();

private:
    std::vector<Engine::Ref<Engine::RectTransform>> m_spawnPoints;
    Engine::Ref<GridCreator> m_gridCreator;
    std::string m_diceGroupPrefab;
    std::vector<Engine::Ref<DiceGroup>> m_diceGroups;
    int m_diceGroupsPlaced = 0;
    bool m_shuffleScaleEnabled = false;
    bool m_waitingForDiceToSpawn = false;
};
