#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/ui/Vector2.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/ScoreBar.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {
class RectTransform;
}
class GridCreator;
class PayForRotateWidget;

// The slots of pieces the player drags onto the board; a new set is drawn when the last one is
// placed. The pieces of every undo slot are kept in the game save, and a full tray that an undo set
// aside (the spare tray, slot -1) comes back when the tray next empties.
class DiceGroupTray : public Core::Utils::BaseBehaviour {
public:
    static constexpr int SLOT_COUNT = 3;
    // The undo slot of the spare tray.
    static constexpr int SPARE_TRAY = -1;

    // Scene references, set by the template that makes the tray.
    void SetSpawnPoints(std::vector<Engine::RectTransform*> slots);
    void SetGridCreator(GridCreator* board);
    void SetDiceGroupPrefab(std::string path) { m_diceGroupPrefab = std::move(path); }
    // One per slot, in slot order; each is initialised with this tray.
    void SetRotationWidgets(const std::vector<PayForRotateWidget*>& widgets);
    PayForRotateWidget* GetRotationWidget(int slot) const;

    // A piece was dropped onto the board.
    void GroupPlaced(DiceGroup* piece);
    // Fills every slot when forced or when the tray waits for pieces.
    virtual void SpawnDiceGroups(bool forceSpawn);
    // The pieces stored for that undo slot; false when none was created.
    virtual bool LoadTray(int undoLevel);
    // Every slot's piece (or "") into that undo slot.
    void SaveTray(int undoLevel);
    // Forgets the pieces of every undo slot (the spare tray stays); with resetRotate also the
    // rotations bought.
    void ClearSave(bool resetRotate);
    // Back to the pieces of that undo slot; a full tray is set aside as the spare first.
    void Undo(int undoLevel);
    // The next draw waits for the end of the turn, when the rotate tutorial hands slot 0 its piece.
    void WaitForRotateTutorial();
    bool IsWaitingForRotateTutorial() const { return m_waitingForRotateTutorial; }
    // A piece from a stored state (a fresh draw without one) in that slot; null for a slot that does
    // not exist.
    DiceGroup* CreateDiceGroup(int slot, const std::optional<DiceGroup::State>& state);
    void ClearTray();
    void SetGroupDisabled(bool disabled, int slot);
    // Every piece, and the pieces made until the next call.
    void DisableAllGroups(bool disabled);
    // After a piece turned, or rotation was unlocked for one: the current slot keeps it.
    void RotationDone();
    void RotationActivated();

    std::vector<DiceGroup*> GetDiceGroups() const;
    int GetNumDiceGroupsPlaced() const { return m_diceGroupsPlaced; }
    int GetUndoLevel() const { return m_undoLevel; }
    Engine::RectTransform* GetSpawnPoint(int slot) const;
    GridCreator* GetGridCreator() const { return m_gridCreator.Get(); }

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    virtual void Restart();
    virtual void HandleGameOver(bool triggerUI, ScoreBar::GameoverLocation location);

    // A piece in that rectangle, drawn fresh or from a state, locked when the tray's pieces are;
    // not one of the tray's pieces.
    DiceGroup* MakeDiceGroup(Engine::RectTransform* parent, int slot,
                             const std::optional<DiceGroup::State>& state);
    // The tray lets go of its pieces without destroying them: they stay where they are on screen.
    void ReleaseDiceGroups();
    // The paid-rotation widgets forget their pieces, or take the piece now in each slot.
    void ClearRotationWidgets();
    void ConfigureRotationWidgets();

private:
    void HandleNoMovesLeft();
    void HandleSave(int undoLevel) { SaveTray(undoLevel); }
    void HandleUndo(int undoLevel) { Undo(undoLevel); }
    // The piece in that slot, when it is still in the tray.
    DiceGroup* PieceInSlot(int slot) const;

    void ConfigureRotationWidget(int slot, DiceGroup* piece);

    std::vector<Engine::Ref<Engine::RectTransform>> m_spawnPoints;
    std::vector<Engine::Ref<PayForRotateWidget>> m_rotationWidgets;
    Engine::Ref<GridCreator> m_gridCreator;
    std::string m_diceGroupPrefab;
    std::vector<Engine::Ref<DiceGroup>> m_diceGroups;
    int m_diceGroupsPlaced = 0;
    bool m_shuffleScaleEnabled = false;
    bool m_waitingForDiceToSpawn = false;
    bool m_waitingForRotateTutorial = false;
    bool m_groupsDisabled = false;
    // The undo slot last saved into or loaded from.
    int m_undoLevel = 0;
    // Where the last placed piece was let go, and its slot: an undo brings it back from there.
    Engine::Vector2 m_undoPosition;
    int m_undoSlotIndex = 0;
};
