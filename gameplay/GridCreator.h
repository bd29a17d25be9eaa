#pragma once

#include "core/BaseBehaviour.h"
#include "core/BucketKeyTable.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Vector2.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/GridPiece.h"
#include "gameplay/ScoreBar.h"
#include "gameplay/UndoRing.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class GridLayoutGroup;
class RectTransform;
} // namespace Engine
class DiceGroupTray;
class FTUE;

// The board of the gameplay screen: a cell per row and column of the current level, a line counter
// per row and per column, and the turn that follows every drop.
//
// A turn, in this order (the board, the counters, the score bar, the tray and the screen rely on it;
// keep it, and keep TurnOrderTest in step):
//   1. The drop (DiceGroup): the dice go into their cells; the tray forgets the piece and, when it was
//      the last, brings the spare tray back, deals a new set, or leaves the deal for step 5 (rotate
//      tutorial); then TurnStarted. The score bar opens the turn's tally; the board locks its buttons
//      and starts TurnRoutine, which goes on from the next frame.
//   2. The special cells under the new dice act; the tray's pieces are locked.
//   3. Until nothing moves: GridHasChanged. Every counter hears it in the same frame and a line of ten
//      clears (TenMade to the score bar, points by AddToScore). The board waits for the counters, the
//      dice, the centre bomb and the score bar, then lets the special cells act again.
//   4. StartProcessCombos: the score bar adds the combo and multi-line bonuses; the board waits for
//      its animation.
//   5. The tray's pieces are unlocked, and a deal left for this step is made.
//   6. Game over when no piece fits: "current_undo" becomes -1, then NoMovesLeft (once). The board and
//      the tray drop their saved turns, the score bar sounds it, and the screen ends the game on a
//      later frame (GameOver).
//   7. Otherwise the turn is kept: the undo ring advances, Save(slot) has the board, the tray and the
//      score bar each write that slot, "current_undo" becomes the slot, and only then TurnComplete:
//      the buttons unlock and the screen commits the save store, so a killed game resumes here.
// A deal outside a turn (a new game, a restart) is checked for game over at the end of its frame, when
// every handler of Restart has run. The handlers of one event run in the order they subscribed, that
// is, in the order the parts were created; nothing above depends on that order.
class GridCreator : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* UNDO_MOVE_SFX = "UndoMove";
    static constexpr const char* WAS_SET_THIS_TURN_KEY = SaveKeys::GridCreator::WAS_SET_THIS_TURN_KEY;
    // Rounds of special cells within one turn after which the rest of the turn lets them be: a level
    // can place shifters and warps that would pass a die between them for ever.
    static constexpr int MAX_EFFECT_ROUNDS = 16;
    static constexpr float CENTRE_BOMB_CELL_SECONDS = 0.35f;
    // A level outside this size in either direction is not built.
    static constexpr int MAX_GRID_SIZE = 12;

    using Row = std::vector<Engine::Ref<GridPiece>>;
    using Grid = std::vector<Row>;

    // Scene references, set by the template that makes the board.
    // The layout group that places the cells; one is added to the board's own object when none is set.
    void SetGridContainer(Engine::GridLayoutGroup* container);
    void SetCounterPrefabs(std::string column, std::string row);
    void SetTray(DiceGroupTray* tray);
    void SetFTUE(FTUE* ftue);
    void SetScoreBar(ScoreBar* scoreBar);
    // The screen's buttons that a turn locks; any may be none.
    void SetButtons(Engine::Button* pause, Engine::Button* help, Engine::Button* collection);
    void SetBombTip(Engine::GameObject* bombTip);
    // A board larger than box (its totals included) is scaled down to fit it, each of the rectangles
    // named here about its own pivot, so that each keeps its place: the board with its counters, the
    // tray (its pieces must stay the size of the cells) and the centre bomb's layer.
    void SetFitArea(std::vector<Engine::RectTransform*> scaled, Engine::Vector2 box);
    // The parent of the centre bomb, hidden until a continue drops it.
    void SetCentreBombParent(Engine::GameObject* parent);
    static constexpr float CENTRE_BOMB_DELAY_SECONDS = 0.25f;

    // Builds the board of the current level; a level without a valid size leaves the board empty.
    void GenerateGrid();
    void ReloadGrid();

    DiceGroupTray* GetTray() const;
    // The first-shuffle explainer's buttons, for a tray that shuffles.
    void FirstShuffleConfirm();
    void FirstShuffleCancel();
    const Grid& GetGrid() const { return m_grid; }
    int GetScore() const { return m_score; }
    int GetGridWidth() const { return m_gridWidth; }
    int GetGridHeight() const { return m_gridHeight; }
    // Null outside the board.
    GridPiece* GetGridPiece(int row, int column) const;
    Engine::GridLayoutGroup* GetLayoutGroup() const;
    // The layout's cell size and spacing, in the board's units.
    Engine::Vector2 GetCellSize() const;
    Engine::Vector2 GetSpacing() const;

    // The empty, free cell under a screen point, or none.
    GridPiece* IsPointOverGridPiece(Engine::Vector2 point) const;
    // Whether the neighbours of cell [i][j] that a piece also covers exist and are empty; the anchor
    // itself is the caller's to test.
    bool CheckFit(const DiceGroup::PopulatedSpaces& populatedSpaces, int i, int j) const;
    void ClearGrid();
    void DisableGrid(bool disabled);
    void SetGridPieceBusy(bool busy, int x, int y);

    // One undo step back to the previous saved turn; the caller has checked CanUndo.
    void Undo();
    bool CanUndo() const;
    // The end of a turn that did not end the game: the next slot of the ring takes the turn.
    void TurnComplete();
    // Sends NoMovesLeft (once) when no piece of the tray fits anywhere.
    void CheckForGameOver();
    // The tray dealt new pieces. Within a turn the turn's end checks them; otherwise they are checked
    // at the end of the frame, once every handler of whatever dealt them (a restart) has run.
    void TrayDealt();
    // No piece fits any empty cell in any orientation it may take; an empty tray has no move either.
    bool IsGameOver(const std::vector<DiceGroup*>& pieces) const;
    // The board of the current level in the game save, under that undo slot.
    void SaveGrid(int undoLevel);
    // The board of the current undo slot from the game save; none leaves the board as it is.
    void LoadGrid();
    // Forgets the saved boards of every slot.
    void ClearSave();
    // The two-die piece the rotate tutorial teaches with, made to fit the first cell that allows it;
    // none when no cell does.
    std::optional<DiceGroup::State> GetStateForRotateTutorial();

    int GetCurrentUndo() const { return m_undoRing.GetCurrentUndo(); }
    int GetCanUndo() const { return m_undoRing.GetCanUndo(); }
    bool IsGameOverSet() const { return m_gameOver; }

    // The continue's centre bomb: destroys every die off the outer ring, without points, then ends
    // like a turn.
    void DoCentreBomb();
    // The board's world corners: bottom left, top left, top right, bottom right.
    std::array<Engine::Vector2, 4> GetWorldCorners() const;

    static bool IsGridSizeValid(int width, int height);
    // The centre bomb's sweep is running.
    static bool IsCentreBombAnimating() { return s_centreBombAnimating != 0; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void DestroyCells();
    void HandleTurnStart();
    void HandleGridHasChanged();
    void HandleRestart();
    void HandleSave(int undoLevel) { SaveGrid(undoLevel); }
    void HandleGameOver(bool triggerUI, ScoreBar::GameoverLocation location);
    void HandleTurnComplete();
    void HandleNoMovesLeft();
    void HandleActiveBomb();
    void HandleActiveCentreBomb();
    void SetButtonsInteractable(bool interactable);
    // Stores the current slot once the first-time tutorial is done.
    void StoreCurrentUndo();
    Engine::Routine TurnRoutine();
    Engine::Routine AnnounceJoinedDrop();
    Engine::Routine CheckDealAtEndOfFrame();
    Engine::Routine WaitForEffects();
    Engine::Routine WaitForScore();
    Engine::Routine CentreBombEnd();
    Engine::Routine ShowCentreBomb();
    void ApplySpecialGridPieces();
    // Something on the board still moves or clears.
    static bool IsBoardBusy();

    static inline int s_centreBombAnimating = 0;

    std::string m_colCounterPrefab;
    std::string m_rowCounterPrefab;
    Engine::Ref<Engine::GridLayoutGroup> m_gridContainer;
    Engine::Ref<DiceGroupTray> m_tray;
    Engine::Ref<FTUE> m_ftue;
    Engine::Ref<ScoreBar> m_scoreBar;
    Engine::Ref<Engine::Button> m_pauseButton;
    Engine::Ref<Engine::Button> m_helpButton;
    Engine::Ref<Engine::Button> m_collectionButton;
    Engine::Ref<Engine::GameObject> m_bombTip;
    Engine::Ref<Engine::GameObject> m_centreBombParent;
    std::vector<Engine::Ref<Engine::RectTransform>> m_fitScaled;
    Engine::Vector2 m_fitBox;
    // The cells whose effect runs this turn.
    std::vector<Engine::Ref<GridPiece>> m_animatingEffects;
    std::string m_gridPiecePrefab;
    Grid m_grid;
    int m_gridWidth = 5;
    int m_gridHeight = 5;
    int m_score = 0;
    bool m_isFinishedEffects = true;
    bool m_gameOver = false;
    // From TurnStarted to the end of the turn routine.
    bool m_turnRunning = false;
    bool m_dealCheckPending = false;
    int m_effectRounds = 0;
    // The slot of the last completed turn and the undo steps available.
    UndoRing m_undoRing;
};
