/*
 * Builds the board of cells for the current level and carries it from a dropped piece to the next
 * save. Gameplay events drive it: a started turn runs TurnRoutine, which lets special cells act,
 * waits for counters and dice to settle, has the combos processed, refills the tray, tests for
 * game over and then completes the turn. Completing a turn advances the undo ring, and the ring's
 * slot number keys the saved cells, so an undo is a step back followed by a load. Setters that
 * feed GenerateGrid must run before it, and routines are started only on an active, enabled board.
 */
#include "gameplay/GridCreator.h"

#include "core/SaveDataManager.h"
#include "economy/RewardedVideos.h"
#include "economy/ThemeManager.h"
#include "engine/EndOfFrame.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Resources.h"
#include "engine/WaitSeconds.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/CellSaveKeys.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/DiceGroupTrayShuffle.h"
#include "gameplay/Effect.h"
#include "gameplay/FTUE.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridSaveState.h"
#include "gameplay/LevelManager.h"
#include "gameplay/ScoreBar.h"
#include "gameplay/UndoButton.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioManager.h"
#include "shell/HapticFeedbackManager.h"

#include <algorithm>

namespace {

// The component of type T on a new instance of the template, or on a plain stand-in object when the
// template is missing, so that a board can always be played.
template <class T>
T* InstantiateWith(const std::string& path, Engine::GameObject* parent, const char* fallbackName) {
    if (!path.empty() && Engine::Resources::HasTemplate(path)) {
        if (Engine::GameObject* object = Engine::Resources::Instantiate(path, parent)) {
            if (T* component = object->GetComponent<T>()) {
                return component;
            }
            Engine::Log::Error("GridCreator: template " + path + " has no " + fallbackName);
            Engine::Object::DestroyImmediate(object);
        }
    } else {
        Engine::Log::Error("GridCreator: no template " + path);
    }
    // Each failure above ends up here, which is why GenerateGrid uses the result without a null
    // check.
    Engine::RectTransform* rect = Engine::RectTransform::Create(fallbackName, parent);
    return rect->GetGameObject()->AddComponent<T>();
}

// Without a settings manager or settings the count is 0, and a negative setting is raised to 0.
// ClearSave relies on this: its loop then still covers slot 0.
int NumUndos() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    return settings ? std::max(settings->numUndos, 0) : 0;
}

// The key part under which the current undo slot is stored. ClearSave builds the same one from the
// level number, so both write a single entry per level.
std::string Level() {
    return GamePlaySaveManager::SubKey(GamePlaySaveManager::GetLevelNumber());
}

} // namespace

// To use a container of the caller's, set it before OnCreated, which otherwise adds a layout group
// to this object.
void GridCreator::SetGridContainer(Engine::GridLayoutGroup* container) {
    m_gridContainer = container;
}

// The paths are only stored here. GenerateGrid reads them while it creates the cells, so a change
// shows on the next board that is built.
void GridCreator::SetCounterPrefabs(std::string column, std::string row) {
    m_colCounterPrefab = std::move(column);
    m_rowCounterPrefab = std::move(row);
}

void GridCreator::SetTray(DiceGroupTray* tray) {
    m_tray = tray;
}

void GridCreator::SetFTUE(FTUE* ftue) {
    m_ftue = ftue;
}

void GridCreator::SetScoreBar(ScoreBar* scoreBar) {
    m_scoreBar = scoreBar;
}

void GridCreator::SetButtons(Engine::Button* pause, Engine::Button* help, Engine::Button* collection) {
    m_pauseButton = pause;
    m_helpButton = help;
    m_collectionButton = collection;
}

void GridCreator::SetBombTip(Engine::GameObject* bombTip) {
    m_bombTip = bombTip;
}

DiceGroupTray* GridCreator::GetTray() const {
    return m_tray.Get();
}

Engine::GridLayoutGroup* GridCreator::GetLayoutGroup() const {
    return m_gridContainer.Get();
}

// Falls back to 100 by 100 while there is no layout group. Once a board is built, the value is the
// size of its first cell.
Engine::Vector2 GridCreator::GetCellSize() const {
    const Engine::GridLayoutGroup* layout = m_gridContainer.Get();
    return layout != nullptr ? layout->GetCellSize() : Engine::Vector2{100.0f, 100.0f};
}

Engine::Vector2 GridCreator::GetSpacing() const {
    const Engine::GridLayoutGroup* layout = m_gridContainer.Get();
    return layout != nullptr ? layout->GetSpacing() : Engine::Vector2::Zero();
}

void GridCreator::OnCreated() {
    BaseBehaviour::OnCreated();
    if (!m_gridContainer) {
        m_gridContainer = GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    }
    // The handlers are registered before GenerateGrid below, because that call ends with a
    // GridHasChanged broadcast which this board also has to hear.
    GameplayEvents::TurnStarted.Subscribe<&GridCreator::HandleTurnStart>(this);
    GameplayEvents::GridHasChanged.Subscribe<&GridCreator::HandleGridHasChanged>(this);
    GameplayEvents::Restart.Subscribe<&GridCreator::HandleRestart>(this);
    GameplayEvents::Save.Subscribe<&GridCreator::HandleSave>(this);
    GameplayEvents::ActivateBomb.Subscribe<&GridCreator::HandleActiveBomb>(this);
    GameplayEvents::ActivateCentreBomb.Subscribe<&GridCreator::HandleActiveCentreBomb>(this);
    GameplayEvents::GameOver.Subscribe<&GridCreator::HandleGameOver>(this);
    GameplayEvents::TurnComplete.Subscribe<&GridCreator::HandleTurnComplete>(this);
    GameplayEvents::NoMovesLeft.Subscribe<&GridCreator::HandleNoMovesLeft>(this);
    // The ring is sized, reset and moved to its stored slot before GenerateGrid, since LoadGrid
    // picks the board to restore by the ring's current slot. While the tutorial is unfinished
    // nothing is resumed.
    m_undoRing.SetNumUndos(NumUndos());
    m_undoRing.Reset();
    if (LevelManager::GetFTUECompeleted()) {
        m_undoRing.Resume(GamePlaySaveManager::GetInt(GamePlaySaveManager::CURRENT_UNDO, Level(), 0));
    }
    // These counters are shared by all boards, not held per instance, so each new board starts
    // them afresh before its first cell exists.
    GridPiece::ResetDiceOnGrid();
    Dice::ResetDiceAnimating();
    // A board destroyed during a centre bomb must not leave the next one waiting.
    s_centreBombAnimating = 0;
    GenerateGrid();
}

void GridCreator::OnDestroyed() {
    // Mirrors the list in OnCreated one for one. A handler added there needs its line here, or the
    // event would still call into a destroyed board.
    GameplayEvents::TurnStarted.Unsubscribe<&GridCreator::HandleTurnStart>(this);
    GameplayEvents::GridHasChanged.Unsubscribe<&GridCreator::HandleGridHasChanged>(this);
    GameplayEvents::Restart.Unsubscribe<&GridCreator::HandleRestart>(this);
    GameplayEvents::Save.Unsubscribe<&GridCreator::HandleSave>(this);
    GameplayEvents::ActivateBomb.Unsubscribe<&GridCreator::HandleActiveBomb>(this);
    GameplayEvents::ActivateCentreBomb.Unsubscribe<&GridCreator::HandleActiveCentreBomb>(this);
    GameplayEvents::GameOver.Unsubscribe<&GridCreator::HandleGameOver>(this);
    GameplayEvents::TurnComplete.Unsubscribe<&GridCreator::HandleTurnComplete>(this);
    GameplayEvents::NoMovesLeft.Unsubscribe<&GridCreator::HandleNoMovesLeft>(this);
    BaseBehaviour::OnDestroyed();
}

// Both sides must lie between 1 and MAX_GRID_SIZE inclusive. GenerateGrid tests this before it
// sizes any row, so a bad level cannot ask for a negative or huge allocation.
bool GridCreator::IsGridSizeValid(int width, int height) {
    return width >= 1 && width <= MAX_GRID_SIZE && height >= 1 && height <= MAX_GRID_SIZE;
}

void GridCreator::DestroyCells() {
    for (Row& row : m_grid) {
        for (Engine::Ref<GridPiece>& cell : row) {
            if (GridPiece* piece = cell.Get()) {
                // At once: the old cells and counters must not hear the new board's first broadcast.
                Engine::Object::DestroyImmediate(piece->GetGameObject());
            }
        }
    }
    m_grid.clear();
}

// Works in passes: remove the old board, create all cells, size and fit the layout, then give the
// cells their types and neighbours, load a saved game and announce the result. The old cells go
// before the level is checked, so a missing or invalid level leaves an empty board, which
// IsGameOver reports as over.
void GridCreator::GenerateGrid() {
    DestroyCells();
    m_animatingEffects.clear();
    m_isFinishedEffects = true;

    LevelManager* levels = LevelManager::Instance();
    const auto level = levels != nullptr ? levels->GetCurrentLevel() : nullptr;
    if (!level) {
        Engine::Log::Error("GridCreator: no settings for level " +
                           std::to_string(levels != nullptr ? levels->GetLevelNumber() : 0));
        return;
    }
    if (!IsGridSizeValid(level->gridWidth, level->gridHeight)) {
        Engine::Log::Error("GridCreator: level " + std::to_string(level->levelNumber) + " has a board of " +
                           std::to_string(level->gridWidth) + " x " + std::to_string(level->gridHeight));
        return;
    }
    m_gridWidth = level->gridWidth;
    m_gridHeight = level->gridHeight;
    ThemeManager* themes = ThemeManager::Instance();
    m_gridPiecePrefab = themes != nullptr ? themes->GetGridPiecePrefab() : std::string();

    Engine::GridLayoutGroup* layout = m_gridContainer.Get();
    if (layout == nullptr) {
        Engine::Log::Error("GridCreator: no layout group for the cells");
        return;
    }
    Engine::GameObject* parent = layout->GetGameObject();

    // Rows come first, so a cell is addressed as m_grid[row][column]. The full size is set up
    // before the loop, and GetGridPiece can be used for any position once the loop has ended.
    m_grid.assign(static_cast<std::size_t>(m_gridHeight), Row(static_cast<std::size_t>(m_gridWidth)));
    for (int i = 0; i < m_gridHeight; ++i) {
        for (int j = 0; j < m_gridWidth; ++j) {
            GridPiece* cell = InstantiateWith<GridPiece>(m_gridPiecePrefab, parent, "GridPiece");
            cell->GetGameObject()->SetName("GridPiece" + std::to_string(i) + "_" + std::to_string(j));
            cell->SetGridCreator(this);
            m_grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = cell;
            if (i == 0 && j == 0) {
                // The first cell's own size becomes the size of all cells in the layout, so a
                // theme with larger cells widens the board without a change here.
                layout->SetCellSize(Engine::RectTransform::Of(cell->GetGameObject())->GetSize());
            }
            if (i == 0) {
                // Column counters hang on the cells of the top row and row counters on those of
                // the last column. As children of a cell they are destroyed along with it in
                // DestroyCells.
                InstantiateWith<Counter>(m_colCounterPrefab, cell->GetGameObject(), "ColumnCounter")
                    ->Configure(Counter::Axis::COLUMN, cell);
            }
            if (j == m_gridWidth - 1) {
                InstantiateWith<Counter>(m_rowCounterPrefab, cell->GetGameObject(), "RowCounter")
                    ->Configure(Counter::Axis::ROW, cell);
            }
        }
    }

    const Engine::Vector2 cellSize = layout->GetCellSize();
    const Engine::Vector2 spacing = layout->GetSpacing();
    layout->SetConstraint(Engine::GridLayoutGroup::Constraint::FIXED_COLUMN_COUNT);
    layout->SetConstraintCount(m_gridWidth);
    const Engine::LayoutGroup::Padding& padding = layout->GetPadding();
    // There is one gap fewer than there are cells on each axis. Five columns of 150 with a spacing
    // of 14 need 5 * 150 + 4 * 14 = 806, plus the left and right padding.
    layout->GetRectTransform()->SetSizeDelta(
        {cellSize.x * static_cast<float>(m_gridWidth) + spacing.x * static_cast<float>(m_gridWidth - 1) +
             padding.left + padding.right,
         cellSize.y * static_cast<float>(m_gridHeight) + spacing.y * static_cast<float>(m_gridHeight - 1) +
             padding.top + padding.bottom});
    if (m_fitBox.x > 0.0f && m_fitBox.y > 0.0f) {
        // Fitted by height too: a taller board would reach the buttons between it and the tray.
        const Engine::Vector2 size = layout->GetRectTransform()->GetSizeDelta();
        // The tighter axis decides, and the 1.0 keeps a small board from being enlarged. A board
        // of 806 by 806 in a box of 403 by 600 gives min(1, 0.5, 0.74), so it is drawn at half
        // size.
        const float scale = std::min({1.0f, m_fitBox.x / size.x, m_fitBox.y / size.y});
        for (const Engine::Ref<Engine::RectTransform>& ref : m_fitScaled) {
            if (Engine::RectTransform* scaled = ref.Get()) {
                scaled->SetLocalScale(scale);
            }
        }
    }
    // The drop test reads the cells' places at once, before the next layout pass.
    layout->ApplyLayout();

    const auto& gridData = level->gridData;
    for (int i = 0; i < m_gridHeight; ++i) {
        for (int j = 0; j < m_gridWidth; ++j) {
            GridPiece* cell = GetGridPiece(i, j);
            // Cells are numbered row by row from the top left. On a board five wide, row 2 and
            // column 3 give 2 * 5 + 3 = 13. The level data and the saved grid use the same
            // numbering.
            const int index = i * m_gridWidth + j;
            if (gridData) {
                // The list is searched in full for each cell, so its order does not matter. If two
                // entries carry the same index, both are applied in turn.
                for (const auto& entry : *gridData) {
                    if (!entry || entry->index != index) {
                        continue;
                    }
                    const auto blockTemplate = levels->GetBlockTemplateInfo(entry->type.value_or(""));
                    if (blockTemplate && cell->Initialize(this, blockTemplate, index)) {
                        if (FTUE* ftue = m_ftue.Get()) {
                            ftue->CheckSeenBlockType(cell);
                        }
                    } else {
                        // An unknown cell type stays a plain cell.
                        cell->SetGridIndex(index);
                        if (FTUE* ftue = m_ftue.Get()) {
                            ftue->ShowUpgradeMessage();
                        }
                    }
                }
            }
            // Neighbours are linked in this second pass because the cells below and to the right
            // do not exist yet while the first pass runs. Cells on an edge get no link on that
            // side.
            if (i > 0) {
                cell->SetNeighbour(GridPiece::Direction::UP, GetGridPiece(i - 1, j));
            }
            if (i < m_gridHeight - 1) {
                cell->SetNeighbour(GridPiece::Direction::DOWN, GetGridPiece(i + 1, j));
            }
            if (j > 0) {
                cell->SetNeighbour(GridPiece::Direction::LEFT, GetGridPiece(i, j - 1));
            }
            if (j < m_gridWidth - 1) {
                cell->SetNeighbour(GridPiece::Direction::RIGHT, GetGridPiece(i, j + 1));
            }
        }
    }
    // Only levels with a negative number pick up a saved board here, and only after the tutorial.
    // This must follow the typing of the cells, because LoadGrid asks each one whether it can take
    // a die.
    if (LevelManager::GetFTUECompeleted() && levels->GetLevelNumber() < 0) {
        LoadGrid();
    }
    GameplayEvents::SendGridHasChangedEvent();
}

// The Restart event comes second on purpose. GenerateGrid may have loaded a saved game, and
// HandleRestart then clears those dice, the save and the undo ring, so play begins on a bare
// board.
void GridCreator::ReloadGrid() {
    GenerateGrid();
    GameplayEvents::SendRestartEvent();
}

// Any position off the board gives null rather than an error. CheckFit and the rotate tutorial
// depend on this when they look one cell past an edge.
GridPiece* GridCreator::GetGridPiece(int row, int column) const {
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= m_grid.size()) {
        return nullptr;
    }
    const Row& cells = m_grid[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)].Get()
                                                           : nullptr;
}

// Occupied and busy cells are passed over, so a point above one of them finds nothing unless a
// free cell also contains it. The first match in row order wins.
GridPiece* GridCreator::IsPointOverGridPiece(Engine::Vector2 point) const {
    for (const Row& row : m_grid) {
        for (const Engine::Ref<GridPiece>& ref : row) {
            GridPiece* cell = ref.Get();
            if (cell == nullptr || !cell->IsEmpty() || cell->IsBusy()) {
                continue;
            }
            const Engine::RectTransform* rect = cell->GetGameObject()->GetComponent<Engine::RectTransform>();
            if (rect != nullptr && rect->ContainsScreenPoint(point)) {
                return cell;
            }
        }
    }
    return nullptr;
}

// Tests only the neighbours that the piece fills around its anchor at row i and column j. The
// anchor itself must already be known to be empty. A neighbour off the board counts as filled, so
// a piece with a die to its right never fits in the last column.
bool GridCreator::CheckFit(const DiceGroup::PopulatedSpaces& populatedSpaces, int i, int j) const {
    const auto emptyAt = [this](int row, int column) {
        const GridPiece* cell = GetGridPiece(row, column);
        return cell != nullptr && cell->IsEmpty();
    };
    if (populatedSpaces.left && !emptyAt(i, j - 1)) {
        return false;
    }
    if (populatedSpaces.right && !emptyAt(i, j + 1)) {
        return false;
    }
    if (populatedSpaces.up && !emptyAt(i - 1, j)) {
        return false;
    }
    if (populatedSpaces.down && !emptyAt(i + 1, j)) {
        return false;
    }
    return true;
}

void GridCreator::ClearGrid() {
    for (Row& row : m_grid) {
        for (Engine::Ref<GridPiece>& cell : row) {
            if (GridPiece* piece = cell.Get()) {
                piece->DestroyDice();
            }
        }
    }
}

void GridCreator::DisableGrid(bool disabled) {
    for (Row& row : m_grid) {
        for (Engine::Ref<GridPiece>& cell : row) {
            if (GridPiece* piece = cell.Get()) {
                piece->SetBusy(disabled);
            }
        }
    }
}

// Here x is the column and y the row, the reverse of the order GetGridPiece takes, hence the swap.
// A position off the board is ignored.
void GridCreator::SetGridPieceBusy(bool busy, int x, int y) {
    if (GridPiece* cell = GetGridPiece(y, x)) {
        cell->SetBusy(busy);
    }
}

void GridCreator::SetButtonsInteractable(bool interactable) {
    for (const Engine::Ref<Engine::Button>& ref : {m_pauseButton, m_helpButton, m_collectionButton}) {
        if (Engine::Button* button = ref.Get()) {
            button->SetInteractable(interactable);
        }
    }
}

void GridCreator::HandleTurnStart() {
    SetButtonsInteractable(false);
    if (Engine::GameObject* tip = m_bombTip.Get()) {
        tip->SetActive(false);
    }
    if (!IsActiveAndEnabled()) {
        return;
    }
    // Outside a tutorial hold, a new turn start always gets its own TurnRoutine. The flag is
    // raised before the routine is started, because the routine itself does nothing until the next
    // frame.
    if (m_turnRunning && FTUE::FreezeGameplay()) {
        // A drop while the tutorial holds a turn joins that turn (a second routine would end the same
        // turn twice); the board's listeners still hear of the new dice on the next frame.
        StartRoutine(AnnounceJoinedDrop());
        return;
    }
    m_turnRunning = true;
    StartRoutine(TurnRoutine());
}

void GridCreator::HandleRestart() {
    if (Engine::GameObject* tip = m_bombTip.Get()) {
        tip->SetActive(false);
    }
    SetButtonsInteractable(true);
    m_gameOver = false;
    m_turnRunning = false;
    m_score = 0;
    // The setting is read again, so a changed number of undos takes effect with the restart.
    m_undoRing.SetNumUndos(NumUndos());
    m_undoRing.Reset();
    ClearSave();
    ClearGrid();
    // Dice removed in the middle of a move may not report its end. Resetting the shared count
    // keeps IsBoardBusy from holding the next turn for them.
    Dice::ResetDiceAnimating();
    GameplayEvents::SendGridHasChangedEvent();
}

void GridCreator::StoreCurrentUndo() {
    if (LevelManager::GetFTUECompeleted()) {
        GamePlaySaveManager::SetInt(GamePlaySaveManager::CURRENT_UNDO, Level(), m_undoRing.GetCurrentUndo());
    }
}

void GridCreator::TurnComplete() {
    // Advance yields the slot this turn is saved in. The Save event carries that number, so
    // whatever listens writes its state under the same slot as the cells.
    const int slot = m_undoRing.Advance();
    GameplayEvents::SendSaveEvent(slot);
    // The slot is current before anyone hears of the turn, so a save made by a listener never pairs
    // this turn's slots with the previous slot number.
    StoreCurrentUndo();
    GameplayEvents::SendTurnCompleteEvent();
}

void GridCreator::HandleTurnComplete() {
    SetButtonsInteractable(true);
    if (const ScoreBar* scoreBar = m_scoreBar.Get()) {
        m_score = scoreBar->Score();
    }
    StoreCurrentUndo();
}

// Tries every empty cell as the anchor for every piece and stops at the first fit. Null entries
// are skipped, so a list with no pieces at all counts as no move left, as does a board without
// cells. Busy cells are not excluded, since only emptiness is tested.
bool GridCreator::IsGameOver(const std::vector<DiceGroup*>& pieces) const {
    if (m_grid.empty()) {
        return true;
    }
    for (int i = 0; i < static_cast<int>(m_grid.size()); ++i) {
        const Row& row = m_grid[static_cast<std::size_t>(i)];
        for (int j = 0; j < static_cast<int>(row.size()); ++j) {
            const GridPiece* cell = row[static_cast<std::size_t>(j)].Get();
            if (cell == nullptr || !cell->IsEmpty()) {
                continue;
            }
            for (const DiceGroup* piece : pieces) {
                if (piece == nullptr) {
                    continue;
                }
                if (piece->IsRotateAllowed()) {
                    // A piece the player may turn is tested in all four rotations, because one
                    // that fits only after turning is still a move. Other pieces are tested just
                    // as they lie.
                    for (int rotation = 0; rotation < 4; ++rotation) {
                        if (CheckFit(piece->GetRotatedPopulatedSpaces(rotation), i, j)) {
                            return false;
                        }
                    }
                } else if (CheckFit(piece->GetPopulatedSpaces(), i, j)) {
                    return false;
                }
            }
        }
    }
    return true;
}

void GridCreator::CheckForGameOver() {
    const DiceGroupTray* tray = m_tray.Get();
    // The flag makes this safe to call repeatedly: the end of a turn, a deal and the centre bomb
    // all do, yet the event below goes out once until something lowers the flag again.
    if (m_gameOver || !IsGameOver(tray != nullptr ? tray->GetDiceGroups() : std::vector<DiceGroup*>{})) {
        return;
    }
    for (Row& row : m_grid) {
        for (Engine::Ref<GridPiece>& ref : row) {
            if (GridPiece* cell = ref.Get()) {
                cell->StopTweening();
            }
        }
    }
    GamePlaySaveManager::SetInt(GamePlaySaveManager::CURRENT_UNDO, Level(), -1);
    // Raised before the event is sent, and read by TurnRoutine and CentreBombEnd right after this
    // call: when it is set they skip TurnComplete, so a lost position does not become a new undo
    // slot.
    m_gameOver = true;
    Core::Utils::HapticFeedbackManager::NOTIFICATION_HAPTIC.Trigger(
        Core::Utils::HapticFeedbackManager::HapticNotifier::Type::FAIL);
    GameplayEvents::SendNoMovesLeftEvent();
}

void GridCreator::TrayDealt() {
    // Several deals within one frame share a single check. The first one starts the routine, and
    // the rest return here until it has run.
    if (m_dealCheckPending) {
        return;
    }
    if (!IsActiveAndEnabled()) {
        // No routine is started on an inactive board, so the test is made at once. A running turn
        // is left alone, since it ends with its own test.
        if (!m_turnRunning) {
            CheckForGameOver();
        }
        return;
    }
    m_dealCheckPending = true;
    StartRoutine(CheckDealAtEndOfFrame());
}

Engine::Routine GridCreator::CheckDealAtEndOfFrame() {
    co_await Engine::EndOfFrame{};
    m_dealCheckPending = false;
    // A deal made by the last drop of a turn is checked when the board has settled.
    if (!m_turnRunning) {
        CheckForGameOver();
    }
}

bool GridCreator::CanUndo() const {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    // Settings can be non-null only if the manager is too, so this early return also covers the
    // use of the manager below.
    if (!m_undoRing.HasUndo() || !settings) {
        return false;
    }
    // A player whose ads are off may undo without a video.
    if (manager->ShouldBlockUndoAds()) {
        return true;
    }
    return RewardedVideos::CanShow(UndoButton::VIDEO_LOCATION) || settings->undoUsesCoins;
}

// Callers ask CanUndo first, as the step back is taken without a test here. The order matters: the
// ring moves before LoadGrid, which reads its current slot, and the grid is cleared before it
// because LoadGrid fills only empty cells.
void GridCreator::Undo() {
    m_undoRing.StepBack();
    ClearGrid();
    LoadGrid();
    if (Core::Audio::AudioManager* audio =
            Core::Audio::AudioManager::IsInitialized() ? Core::Audio::AudioManager::Instance() : nullptr) {
        audio->PlayOneShot(UNDO_MOVE_SFX, Core::Audio::AudioManager::CHANNEL_SFX, 1.0f);
    }
    // The slot is read from the ring again instead of being kept from above, because LoadGrid
    // moves the ring to 0 when the slot holds no usable board.
    GameplayEvents::SendUndoEvent(m_undoRing.GetCurrentUndo());
    GameplayEvents::SendGridHasChangedEvent();
    StoreCurrentUndo();
}

void GridCreator::HandleGameOver(bool triggerUI, ScoreBar::GameoverLocation location) {
    (void)triggerUI;
    (void)location;
    // ClearSave writes 0 as the stored undo slot, so it has to come before the -1 below, which is
    // the value meant to remain.
    ClearSave();
    m_gameOver = true;
    m_undoRing.SetCurrentUndo(-1);
    GamePlaySaveManager::SetInt(GamePlaySaveManager::CURRENT_UNDO, Level(), -1);
}

void GridCreator::HandleNoMovesLeft() {
    // A continue after this starts with no undo step.
    m_undoRing.ClearUndos();
    ClearSave();
}

void GridCreator::HandleActiveBomb() {
    // Play goes on after a bomb, so the flag is lowered. Otherwise CheckForGameOver would return
    // early and the next dead end would go unnoticed.
    m_gameOver = false;
    if (Engine::GameObject* tip = m_bombTip.Get()) {
        tip->SetActive(true);
    }
}

void GridCreator::HandleActiveCentreBomb() {
    m_gameOver = false;
    if (m_centreBombParent && IsActiveAndEnabled()) {
        StartRoutine(ShowCentreBomb());
    }
}

Engine::Routine GridCreator::ShowCentreBomb() {
    co_await Engine::WaitSeconds{CENTRE_BOMB_DELAY_SECONDS};
    // The reference is resolved again after the delay, since the object may have been destroyed
    // while the routine waited.
    if (Engine::GameObject* parent = m_centreBombParent.Get()) {
        parent->SetActive(true);
    }
}

void GridCreator::FirstShuffleConfirm() {
    // The cast yields null for another kind of tray, or for none, and the call then has no effect.
    if (auto* tray = dynamic_cast<DiceGroupTrayShuffle*>(m_tray.Get())) {
        tray->FirstShuffleConfirm();
    }
}

void GridCreator::FirstShuffleCancel() {
    if (auto* tray = dynamic_cast<DiceGroupTrayShuffle*>(m_tray.Get())) {
        tray->FirstShuffleCancel();
    }
}

// Takes effect in the next GenerateGrid. A box with a zero or negative side turns the fitting off,
// and the objects keep the scale they have.
void GridCreator::SetFitArea(std::vector<Engine::RectTransform*> scaled, Engine::Vector2 box) {
    m_fitScaled.assign(scaled.begin(), scaled.end());
    m_fitBox = box;
}

void GridCreator::SetCentreBombParent(Engine::GameObject* parent) {
    m_centreBombParent = parent;
}

void GridCreator::SaveGrid(int undoLevel) {
    std::vector<std::optional<DiceState>> cells;
    cells.reserve(static_cast<std::size_t>(m_gridWidth * m_gridHeight));
    for (const Row& row : m_grid) {
        for (const Engine::Ref<GridPiece>& ref : row) {
            const GridPiece* cell = ref.Get();
            // Empty cells and blockers are stored as gaps rather than left out, so an entry's
            // place in the list stays equal to its cell index.
            cells.push_back(cell != nullptr && !cell->IsEmpty() && !cell->IsBlocker() ? cell->GetDiceState()
                                                                                      : std::nullopt);
        }
    }
    const int L = GamePlaySaveManager::GetLevelNumber();
    if (L < 0) {
        GamePlaySaveManager::SetInt(GamePlaySaveManager::GAME_IN_PROGRESS_KEY, 1);
    }
    // The flags are kept apart from the dice, one entry per cell and slot, because cells that
    // react to newly placed dice need them again after an undo.
    for (int i = 0; i < m_gridHeight; ++i) {
        for (int j = 0; j < m_gridWidth; ++j) {
            if (const GridPiece* cell = GetGridPiece(i, j)) {
                GamePlaySaveManager::SetBool(WAS_SET_THIS_TURN_KEY,
                                             CellSaveKeys::SubKey(i * m_gridWidth + j, undoLevel),
                                             cell->WasDiceSetThisTurn());
            }
        }
    }
    GamePlaySaveManager::SetString(GamePlaySaveManager::GRID_STATE, GamePlaySaveManager::SubKey(L, undoLevel),
                                   GridSaveState::ToJson(cells));
}

// Expects cells without dice, as after GenerateGrid or ClearGrid. An unreadable slot leaves the
// board as it is and restarts the ring at 0. Otherwise dice are placed first and the flags of that
// turn are restored in a second pass.
void GridCreator::LoadGrid() {
    const int L = GamePlaySaveManager::GetLevelNumber();
    const std::string json = GamePlaySaveManager::GetString(
        GamePlaySaveManager::GRID_STATE, GamePlaySaveManager::SubKey(L, m_undoRing.GetCurrentUndo()), "");
    const std::optional<std::vector<DiceState>> cells =
        json.empty() ? std::nullopt : GridSaveState::FromJson(json);
    if (!cells) {
        // A slot without a board (or with a damaged one) starts the ring again.
        m_undoRing.Resume(0);
        GamePlaySaveManager::SetInt(L == LevelManager::ENDLESS_MODE_LEVEL_NUMBER
                                        ? GamePlaySaveManager::VIDEO_OFFERED
                                        : GamePlaySaveManager::EXPERT_VIDEO_OFFERED_KEY,
                                    0);
        return;
    }
    m_undoRing.MarkLoaded();
    for (int i = 0; i < m_gridHeight; ++i) {
        for (int j = 0; j < m_gridWidth; ++j) {
            const std::size_t index = static_cast<std::size_t>(i * m_gridWidth + j);
            GridPiece* cell = GetGridPiece(i, j);
            // A saved list shorter than the board is accepted: cells beyond its end stay without a
            // die, as do those saved as gaps.
            if (cell == nullptr || index >= cells->size() || (*cells)[index].number == DiceState::NO_NUMBER) {
                continue;
            }
            // A damaged save cannot put a die on a blocker or on top of another die.
            if (cell->IsEmpty()) {
                cell->LoadDice((*cells)[index]);
            }
        }
    }
    // What the slot's turn had set, for the cells that act on dice placed this turn.
    for (int i = 0; i < m_gridHeight; ++i) {
        for (int j = 0; j < m_gridWidth; ++j) {
            if (GridPiece* cell = GetGridPiece(i, j)) {
                const int index = i * m_gridWidth + j;
                const int slot = m_undoRing.GetCurrentUndo();
                // The current key is looked up first, with the older form as a second source. If
                // neither holds a value, the die counts as not placed this turn.
                cell->SetDiceSetThisTurn(CellSaveKeys::GetBool(WAS_SET_THIS_TURN_KEY,
                                                               CellSaveKeys::SubKey(index, slot),
                                                               CellSaveKeys::LegacyWasSetSubKey(index, slot))
                                             .value_or(false));
            }
        }
    }
}

void GridCreator::ClearSave() {
    const int L = GamePlaySaveManager::GetLevelNumber();
    const int numUndos = NumUndos();
    // The bound is inclusive, so there is one slot more than there are undo steps. With three
    // undos, slots 0, 1, 2 and 3 are all overwritten.
    for (int slot = 0; slot <= numUndos; ++slot) {
        GamePlaySaveManager::SetString(GamePlaySaveManager::GRID_STATE, GamePlaySaveManager::SubKey(L, slot),
                                       "");
    }
    GamePlaySaveManager::SetInt(GamePlaySaveManager::CURRENT_UNDO, GamePlaySaveManager::SubKey(L), 0);
    if (L < 0) {
        GamePlaySaveManager::SetInt(GamePlaySaveManager::GAME_IN_PROGRESS_KEY, 0);
    }
}

// Looks for two free cells side by side where a double can be made to reach ten once it is turned.
// It takes the first match in row order, announces the place and returns the piece to deal. If
// there is none, it returns nothing and sends no event.
std::optional<DiceGroup::State> GridCreator::GetStateForRotateTutorial() {
    for (int i = 0; i < m_gridHeight; ++i) {
        for (int j = 0; j < m_gridWidth; ++j) {
            GridPiece* cell = GetGridPiece(i, j);
            GridPiece* right = GetGridPiece(i, j + 1);
            if (cell == nullptr || right == nullptr || !cell->IsEmpty() || !right->IsEmpty()) {
                continue;
            }
            const int a =
                cell->GetLastPiece(GridPiece::Direction::LEFT)->GetTotal(GridPiece::Direction::RIGHT);
            const int b = cell->GetLastPiece(GridPiece::Direction::UP)->GetTotal(GridPiece::Direction::DOWN);
            const int c = 10 - b;
            // The value c brings b up to ten and must be a die face, so b has to lie between 4 and
            // 9. That already rules out a cell with nothing above it to add to.
            if (a > 8 || b > 9 || c > 6) {
                continue;
            }
            // If b is larger than a, first is the gap between them, and a + first + c is ten: a =
            // 2 and b = 6 give c = 4 and first = 4. Otherwise first alone completes a: a = 8 and b
            // = 7 give c = 3 and first = 2.
            const int first = b - a > 0 ? b - a : 10 - a;
            if (first < 1 || first > 6 || first + c > 9) {
                continue;
            }
            DiceGroup::State state;
            state.shape = static_cast<int>(DiceGroup::Shape::DOUBLE);
            state.diceNumbers = std::vector<int>{first, c};
            state.rotation = 1;
            state.coloringRotation = 1;
            // The position is sent with the column first, then the row.
            GameplayEvents::SendTriggerRotateTutorialEvent({j, i});
            return state;
        }
    }
    return std::nullopt;
}

// A broadcast in the middle of a turn must not end the wait early, so the flag is worked out from
// the list of running effects instead of simply being set.
void GridCreator::HandleGridHasChanged() {
    m_isFinishedEffects = m_animatingEffects.empty();
}

// The score bar is left out, and callers that need it wait for it separately. A tutorial freeze
// counts as busy, which is how the tutorial holds a turn open in TurnRoutine.
bool GridCreator::IsBoardBusy() {
    return IsCentreBombAnimating() || Counter::IsAnimating() || Dice::IsAnimating() || FTUE::FreezeGameplay();
}

void GridCreator::ApplySpecialGridPieces() {
    if (m_effectRounds >= MAX_EFFECT_ROUNDS) {
        return;
    }
    bool started = false;
    for (Row& row : m_grid) {
        for (Engine::Ref<GridPiece>& ref : row) {
            GridPiece* cell = ref.Get();
            Effect* effect = cell != nullptr ? cell->GetEffect() : nullptr;
            if (effect == nullptr || cell->GetDice() == nullptr) {
                continue;
            }
            effect->TryBegin();
            // A cell enters the list only if its effect is running and it is not there yet, so
            // repeated passes do not add it twice.
            if (effect->IsActive() && std::find(m_animatingEffects.begin(), m_animatingEffects.end(), ref) ==
                                          m_animatingEffects.end()) {
                m_animatingEffects.push_back(ref);
                m_isFinishedEffects = false;
                started = true;
            }
        }
    }
    // Counts passes that started something, not single effects: three cells starting together are
    // one round. At the limit this method returns at once until the next turn resets the count, so
    // cells that keep passing dice to each other cannot hold a turn forever.
    if (started && ++m_effectRounds == MAX_EFFECT_ROUNDS) {
        Engine::Log::Warning("GridCreator: the special cells kept moving dice; they rest for this turn");
    }
}

Engine::Routine GridCreator::WaitForEffects() {
    while (!m_isFinishedEffects) {
        co_await Engine::EndOfFrame{};
        // Checked after each frame rather than before, so effects begun in this frame get at least
        // that long. A cell destroyed meanwhile counts as finished. Clearing the list afterwards
        // lets its cells act again in a later pass.
        m_isFinishedEffects =
            std::none_of(m_animatingEffects.begin(), m_animatingEffects.end(), [](const auto& ref) {
                const GridPiece* cell = ref.Get();
                return cell != nullptr && cell->GetEffect() != nullptr && cell->GetEffect()->IsActive();
            });
        if (m_isFinishedEffects) {
            m_animatingEffects.clear();
        }
    }
}

Engine::Routine GridCreator::WaitForScore() {
    while (IsBoardBusy() || ScoreBar::IsAnimating()) {
        co_await Engine::NextFrame{};
    }
}

Engine::Routine GridCreator::AnnounceJoinedDrop() {
    co_await Engine::NextFrame{};
    GameplayEvents::SendGridHasChangedEvent();
}

Engine::Routine GridCreator::TurnRoutine() {
    co_await Engine::NextFrame{};
    m_effectRounds = 0;
    // Set to false even if no special cell acts, so the loop below runs at least once. That first
    // run sends the GridHasChanged event that tells the counters about the dropped dice.
    m_isFinishedEffects = false;
    ApplySpecialGridPieces();
    if (DiceGroupTray* tray = m_tray.Get()) {
        tray->DisableAllGroups(true);
    }
    while (IsBoardBusy() || !m_isFinishedEffects) {
        // An effect can bring a die to another special cell, so each wait is followed by a fresh
        // pass. Only when a pass starts nothing are listeners told of the new grid.
        while (!m_isFinishedEffects) {
            co_await WaitForEffects();
            ApplySpecialGridPieces();
        }
        GameplayEvents::SendGridHasChangedEvent();
        co_await WaitForScore();
        // Clearing lines may have moved dice onto special cells. If one starts here, the finished
        // flag drops and the outer loop goes round again.
        ApplySpecialGridPieces();
    }
    GameplayEvents::SendStartProcessCombosEvent();
    while (ScoreBar::IsAnimating()) {
        co_await Engine::NextFrame{};
    }
    if (DiceGroupTray* tray = m_tray.Get()) {
        tray->DisableAllGroups(false);
        // The tray is refilled before the game-over test, so the test judges the pieces the player
        // will really have.
        tray->SpawnDiceGroups(false);
    }
    m_turnRunning = false;
    CheckForGameOver();
    if (!m_gameOver) {
        TurnComplete();
    }
}

std::array<Engine::Vector2, 4> GridCreator::GetWorldCorners() const {
    return Engine::RectTransform::Of(GetGameObject())->GetWorldCorners();
}

void GridCreator::DoCentreBomb() {
    s_centreBombAnimating = 0;
    // The outermost ring of cells is spared. A board of 5 by 5 loses the 3 by 3 block in its
    // middle, while one only two cells wide or high loses nothing.
    for (int i = 1; i < m_gridHeight - 1; ++i) {
        for (int j = 1; j < m_gridWidth - 1; ++j) {
            GridPiece* cell = GetGridPiece(i, j);
            if (cell == nullptr) {
                continue;
            }
            // Counted before the animation starts, so its callback always has a unit to take off.
            // The callback tests for zero because a new board or another bomb may have reset the
            // shared count while older animations were still running.
            ++s_centreBombAnimating;
            cell->DestroyDice();
            cell->PlayTimed(GridPiece::ANIM_BURNEFFECT, 0.0f, CENTRE_BOMB_CELL_SECONDS, nullptr, [] {
                if (s_centreBombAnimating > 0) {
                    --s_centreBombAnimating;
                }
            });
        }
    }
    if (IsActiveAndEnabled()) {
        StartRoutine(CentreBombEnd());
    }
}

Engine::Routine GridCreator::CentreBombEnd() {
    // With no inner cells the count is already 0, and the routine goes straight on.
    while (s_centreBombAnimating > 0) {
        co_await Engine::NextFrame{};
    }
    GameplayEvents::SendGridHasChangedEvent();
    // Like the turn: a line that makes ten now clears, and its dice land, before the game-over test
    // and the save, so the saved slot never holds a line half cleared.
    co_await WaitForScore();
    CheckForGameOver();
    if (m_gameOver) {
        co_return;
    }
    GameplayEvents::SendStartProcessCombosEvent();
    while (ScoreBar::IsAnimating()) {
        co_await Engine::NextFrame{};
    }
    if (DiceGroupTray* tray = m_tray.Get()) {
        tray->DisableAllGroups(false);
    }
    // The bomb is completed like a turn of its own: it takes a new undo slot, so an undo
    // afterwards goes back to the board before the blast.
    TurnComplete();
}
