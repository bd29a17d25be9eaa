/*
 * Keeps the pieces on offer in the tray slots, deals new ones and mirrors them to the game save by
 * undo slot. Gameplay events drive it: Save writes the pieces out, Undo swaps them for stored
 * ones, Restart wipes and deals again, and GameOver wipes and locks. GroupPlaced is the other way
 * in: when the last piece leaves, it brings back the spare tray, waits for the rotate tutorial or
 * deals at once. The list of pieces shrinks as they are placed, so a slot is found by the piece's
 * own slot id and not by its index. Dealing and loading append to that list, so it must be empty
 * before either runs.
 */
#include "gameplay/DiceGroupTray.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/FTUE.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PayForRotateWidget.h"
#include "gameplay/RotateTutorial.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"

#include <algorithm>

namespace {

// Null without a manager, so callers test the pointer before reading a setting.
std::shared_ptr<DorixServerObjects::DorixGameSettings> Settings() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    return manager != nullptr ? manager->GetGameSettings() : nullptr;
}

// Slot, level and undo level together form the key, so the same slot has a separate entry for each
// undo level. The spare tray goes through here too, with -1 as its undo level.
std::string TrayKey(int slot, int undoLevel) {
    return GamePlaySaveManager::SubKey(slot, GamePlaySaveManager::GetLevelNumber(), undoLevel);
}

std::string Level() {
    return GamePlaySaveManager::SubKey(GamePlaySaveManager::GetLevelNumber());
}

} // namespace

// The number of slots given here sets how far the save, load and deal loops run. Pieces already
// made stay under their old parents.
void DiceGroupTray::SetSpawnPoints(std::vector<Engine::RectTransform*> slots) {
    m_spawnPoints.assign(slots.begin(), slots.end());
}

void DiceGroupTray::SetRotationWidgets(const std::vector<PayForRotateWidget*>& widgets) {
    // A null widget keeps its place in the list, because the index is the slot number.
    m_rotationWidgets.assign(widgets.begin(), widgets.end());
    for (PayForRotateWidget* widget : widgets) {
        if (widget != nullptr) {
            widget->Init(this);
        }
    }
}

PayForRotateWidget* DiceGroupTray::GetRotationWidget(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_rotationWidgets.size()) {
        return nullptr;
    }
    return m_rotationWidgets[static_cast<std::size_t>(slot)].Get();
}

void DiceGroupTray::ConfigureRotationWidget(int slot, DiceGroup* piece) {
    if (PayForRotateWidget* widget = GetRotationWidget(slot)) {
        widget->Configure(piece);
    }
}

void DiceGroupTray::OnCreated() {
    BaseBehaviour::OnCreated();
    // Restart and HandleGameOver are virtual, so a call through these member pointers reaches a
    // derived tray's override. Each subscription here needs its counterpart in OnDestroyed.
    GameplayEvents::NoMovesLeft.Subscribe<&DiceGroupTray::HandleNoMovesLeft>(this);
    GameplayEvents::GameOver.Subscribe<&DiceGroupTray::HandleGameOver>(this);
    GameplayEvents::Restart.Subscribe<&DiceGroupTray::Restart>(this);
    GameplayEvents::Save.Subscribe<&DiceGroupTray::HandleSave>(this);
    GameplayEvents::Undo.Subscribe<&DiceGroupTray::HandleUndo>(this);
}

void DiceGroupTray::OnStarted() {
    BaseBehaviour::OnStarted();
    if (!m_diceGroups.empty()) {
        // Pieces put in before the tray ran (a tutorial preset) stay.
        return;
    }
    m_undoLevel = GamePlaySaveManager::GetInt(GamePlaySaveManager::CURRENT_UNDO, Level(), 0);
    // The slot is -1 once a game has ended: nothing to restore, and never the spare tray.
    if (GamePlaySaveManager::IsChallenge() || m_undoLevel < 0 || !LoadTray(m_undoLevel)) {
        SpawnDiceGroups(true);
    }
}

void DiceGroupTray::OnDestroyed() {
    GameplayEvents::NoMovesLeft.Unsubscribe<&DiceGroupTray::HandleNoMovesLeft>(this);
    GameplayEvents::GameOver.Unsubscribe<&DiceGroupTray::HandleGameOver>(this);
    GameplayEvents::Restart.Unsubscribe<&DiceGroupTray::Restart>(this);
    GameplayEvents::Save.Unsubscribe<&DiceGroupTray::HandleSave>(this);
    GameplayEvents::Undo.Unsubscribe<&DiceGroupTray::HandleUndo>(this);
    BaseBehaviour::OnDestroyed();
}

void DiceGroupTray::Restart() {
    ClearSave(true);
    // A spare set aside in the game that ended is not this game's.
    for (int slot = 0; slot < static_cast<int>(m_spawnPoints.size()); ++slot) {
        // ClearSave counts undo levels from 0 up and so passes over the spare tray at -1.
        GamePlaySaveManager::SetString(GamePlaySaveManager::TRAY_STATE, TrayKey(slot, SPARE_TRAY), "");
    }
    ClearTray();
    GridPiece::ResetDiceOnGrid();
    SpawnDiceGroups(true);
}

void DiceGroupTray::HandleNoMovesLeft() {
    // The rotation counts stay, because this clears the stored pieces without resetting them.
    ClearSave(false);
}

void DiceGroupTray::HandleGameOver(bool triggerUI, ScoreBar::GameoverLocation location) {
    (void)triggerUI;
    (void)location;
    ClearSave(true);
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        // Locks the pieces one by one and leaves m_groupsDisabled alone, so the pieces that a
        // later restart deals are not locked by this.
        SetGroupDisabled(true, slot);
    }
}

// Matches on the slot id because indexes drift: once the piece of slot 0 is placed, index 0 holds
// the piece of slot 1.
DiceGroup* DiceGroupTray::PieceInSlot(int slot) const {
    for (const Engine::Ref<DiceGroup>& ref : m_diceGroups) {
        if (DiceGroup* piece = ref.Get(); piece != nullptr && piece->GetTraySlotId() == slot) {
            return piece;
        }
    }
    return nullptr;
}

void DiceGroupTray::SaveTray(int undoLevel) {
    m_undoLevel = undoLevel;
    for (int slot = 0; slot < static_cast<int>(m_spawnPoints.size()); ++slot) {
        DiceGroup* piece = PieceInSlot(slot);
        // An empty slot is written as an empty string, which overwrites an older piece under the
        // same key and loads as an empty slot.
        GamePlaySaveManager::SetString(GamePlaySaveManager::TRAY_STATE, TrayKey(slot, undoLevel),
                                       piece != nullptr ? piece->GetState().ToJson() : std::string());
    }
    // Setting a spare tray aside does not by itself mark the level as having a saved tray.
    if (undoLevel >= 0) {
        GamePlaySaveManager::SetBool(GamePlaySaveManager::TRAY_SAVED, Level(), true);
    }
}

// Adds to the pieces already held, so callers come here with an empty tray. Undo clears it first,
// GroupPlaced calls when the last piece has gone, and OnStarted returns early if there are pieces.
bool DiceGroupTray::LoadTray(int undoLevel) {
    m_undoLevel = undoLevel;
    // Only a tray marked as saved comes back, the tutorial's preset included: before the tutorial
    // is done the slots may still hold pieces of a game that was never kept.
    if (!GamePlaySaveManager::GetBool(GamePlaySaveManager::TRAY_SAVED, Level(), false)) {
        return false;
    }
    int created = 0;
    for (int slot = 0; slot < static_cast<int>(m_spawnPoints.size()); ++slot) {
        const std::string json =
            GamePlaySaveManager::GetString(GamePlaySaveManager::TRAY_STATE, TrayKey(slot, undoLevel), "");
        // A damaged state loads as an empty slot rather than as a piece of nothing.
        const std::optional<DiceGroup::State> state =
            json.empty() ? std::nullopt : DiceGroup::State::FromJson(json);
        if (!state || DiceGroup::DiceCount(state->shape) == 0) {
            // Unbinds the widget, which could otherwise still point at the slot's former piece.
            ConfigureRotationWidget(slot, nullptr);
            continue;
        }
        DiceGroup* piece = CreateDiceGroup(slot, state);
        if (piece == nullptr) {
            continue;
        }
        ++created;
        if (slot == m_undoSlotIndex) {
            // The undone piece flies back from where it was let go.
            Engine::RectTransform::Of(piece->GetGameObject())->SetLocalPosition(m_undoPosition);
            piece->MoveBackToTray();
            // One flight per drop: no slot matches -1, so later loads put their pieces straight in
            // place until GroupPlaced records another drop.
            m_undoSlotIndex = -1;
        }
    }
    // False makes OnStarted and GroupPlaced go on to another source of pieces; Undo ignores the
    // result.
    return created > 0;
}

void DiceGroupTray::ClearSave(bool resetRotate) {
    const auto settings = Settings();
    const int numUndos = settings ? std::max(settings->numUndos, 0) : 0;
    const int L = GamePlaySaveManager::GetLevelNumber();
    // The upper bound is included: with numUndos at 3, levels 0, 1, 2 and 3 are cleared. Missing
    // settings or a negative count still clear level 0.
    for (int undoLevel = 0; undoLevel <= numUndos; ++undoLevel) {
        for (int slot = 0; slot < static_cast<int>(m_spawnPoints.size()); ++slot) {
            GamePlaySaveManager::SetString(GamePlaySaveManager::TRAY_STATE, TrayKey(slot, undoLevel), "");
        }
        if (resetRotate) {
            GamePlaySaveManager::SetInt(GamePlaySaveManager::NUM_ROTATES_USED,
                                        GamePlaySaveManager::SubKey(L, undoLevel), 0);
        }
    }
    // LoadTray checks this flag for every undo level, so a spare tray left in the save cannot come
    // back either until SaveTray sets the flag again.
    GamePlaySaveManager::SetBool(GamePlaySaveManager::TRAY_SAVED, Level(), false);
}

void DiceGroupTray::Undo(int undoLevel) {
    int pieces = 0;
    for (int slot = 0; slot < static_cast<int>(m_spawnPoints.size()); ++slot) {
        pieces += PieceInSlot(slot) != nullptr ? 1 : 0;
    }
    // With three slots, an undo right after a new deal finds three pieces and sets them aside,
    // while one with two pieces left does not. GroupPlaced later hands the spare back in place of
    // a new draw, unless undoExploit is set.
    if (!m_spawnPoints.empty() && pieces == static_cast<int>(m_spawnPoints.size())) {
        SaveTray(SPARE_TRAY);
    }
    // The order matters: the spare is saved while its pieces still exist, and LoadTray then sets
    // m_undoLevel back from the -1 that saving the spare left there.
    ClearTray();
    LoadTray(undoLevel);
}

void DiceGroupTray::WaitForRotateTutorial() {
    m_waitingForRotateTutorial = true;
}

void DiceGroupTray::RotationDone() {
    // Asks the save for the current undo slot instead of using m_undoLevel, which is -1 after a
    // spare tray has been loaded.
    SaveTray(GamePlaySaveManager::GetInt(GamePlaySaveManager::CURRENT_UNDO, Level(), 0));
}

void DiceGroupTray::RotationActivated() {
    RotationDone();
}

Engine::RectTransform* DiceGroupTray::GetSpawnPoint(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_spawnPoints.size()) {
        return nullptr;
    }
    return m_spawnPoints[static_cast<std::size_t>(slot)].Get();
}

DiceGroup* DiceGroupTray::MakeDiceGroup(Engine::RectTransform* parent, int slot,
                                        const std::optional<DiceGroup::State>& state) {
    DiceGroup* piece = nullptr;
    if (Engine::Resources::HasTemplate(m_diceGroupPrefab)) {
        if (Engine::GameObject* object =
                Engine::Resources::Instantiate(m_diceGroupPrefab, parent->GetGameObject())) {
            piece = object->GetComponent<DiceGroup>();
        }
    }
    // Without a usable template the piece is built on a bare object under the same parent, so
    // callers get a piece either way.
    if (piece == nullptr) {
        piece = Engine::RectTransform::Create("DiceGroup", parent->GetGameObject())
                    ->GetGameObject()
                    ->AddComponent<DiceGroup>();
    }
    piece->SetShuffleScaleEnabled(m_shuffleScaleEnabled);
    // A piece made while the tray is locked starts locked, as during a shuffle, which locks the
    // tray before it draws.
    piece->SetDisabled(m_groupsDisabled);
    piece->CreateShape(m_gridCreator.Get(), this, slot, state);
    return piece;
}

// Does not look whether the slot is taken. A second piece with the same slot id would be hidden
// from PieceInSlot, which returns the first match.
DiceGroup* DiceGroupTray::CreateDiceGroup(int slot, const std::optional<DiceGroup::State>& state) {
    Engine::RectTransform* spawnPoint = GetSpawnPoint(slot);
    if (spawnPoint == nullptr) {
        return nullptr;
    }
    DiceGroup* piece = MakeDiceGroup(spawnPoint, slot, state);
    m_diceGroups.emplace_back(piece);
    ConfigureRotationWidget(slot, piece);
    return piece;
}

void DiceGroupTray::ReleaseDiceGroups() {
    m_diceGroups.clear();
    ClearRotationWidgets();
}

void DiceGroupTray::ClearRotationWidgets() {
    for (int slot = 0; slot < static_cast<int>(m_rotationWidgets.size()); ++slot) {
        ConfigureRotationWidget(slot, nullptr);
    }
}

void DiceGroupTray::ConfigureRotationWidgets() {
    for (int slot = 0; slot < static_cast<int>(m_rotationWidgets.size()); ++slot) {
        ConfigureRotationWidget(slot, PieceInSlot(slot));
    }
}

void DiceGroupTray::SpawnDiceGroups(bool forceSpawn) {
    // The unforced call deals only if GroupPlaced put the deal off; otherwise it must leave the
    // pieces in play alone.
    if (!forceSpawn && !m_waitingForDiceToSpawn) {
        return;
    }
    for (int slot = 0; slot < static_cast<int>(m_spawnPoints.size()); ++slot) {
        std::optional<DiceGroup::State> state;
        if (slot == 0 && m_waitingForRotateTutorial) {
            // The request is used up even without a board; the state then stays empty and slot 0
            // gets an ordinary draw.
            m_waitingForRotateTutorial = false;
            if (GridCreator* grid = m_gridCreator.Get()) {
                state = grid->GetStateForRotateTutorial();
            }
        }
        CreateDiceGroup(slot, state);
    }
    m_waitingForDiceToSpawn = false;
    if (GridCreator* grid = m_gridCreator.Get()) {
        grid->TrayDealt();
    }
}

void DiceGroupTray::GroupPlaced(DiceGroup* piece) {
    // Dead references go out together with the placed piece, so an empty list really means that no
    // piece is left.
    std::erase_if(m_diceGroups,
                  [piece](const Engine::Ref<DiceGroup>& ref) { return !ref || ref.Get() == piece; });
    ++m_diceGroupsPlaced;
    if (m_diceGroups.empty() && !FTUE::FreezeGameplay()) {
        const auto settings = Settings();
        const bool undoExploit = settings && settings->undoExploit;
        // The spare tray comes back whole; no piece flies in from the last drop.
        m_undoSlotIndex = -1;
        // The spare is wiped once loaded, so one undo gives it back a single time. With
        // undoExploit set it is not even looked up.
        if (!undoExploit && LoadTray(SPARE_TRAY)) {
            for (int slot = 0; slot < static_cast<int>(m_spawnPoints.size()); ++slot) {
                GamePlaySaveManager::SetString(GamePlaySaveManager::TRAY_STATE, TrayKey(slot, SPARE_TRAY),
                                               "");
            }
        } else if (m_waitingForRotateTutorial || RotateTutorial::DoesMeetRotateTutorialConditions()) {
            // Drawn at the end of the turn, when the board can say what fits.
            m_waitingForRotateTutorial = true;
            m_waitingForDiceToSpawn = true;
        } else {
            SpawnDiceGroups(true);
        }
    }
    // Recorded after the refill above, which resets the slot index to -1 and would wipe it.
    if (piece != nullptr) {
        m_undoPosition = Engine::RectTransform::Of(piece->GetGameObject())->GetLocalPosition();
        m_undoSlotIndex = piece->GetTraySlotId();
        // The refill may already have bound this widget to a new piece in the same slot. The
        // comparison keeps that new piece from being reported as placed.
        if (PayForRotateWidget* widget = GetRotationWidget(piece->GetTraySlotId());
            widget != nullptr && widget->GetDiceGroup() == piece) {
            widget->DiceGroupPlaced();
        }
    }
}

void DiceGroupTray::ClearTray() {
    for (const Engine::Ref<DiceGroup>& ref : m_diceGroups) {
        if (DiceGroup* piece = ref.Get()) {
            Engine::Object::DestroyImmediate(piece->GetGameObject());
        }
    }
    m_diceGroups.clear();
    ClearRotationWidgets();
}

void DiceGroupTray::SetGroupDisabled(bool disabled, int slot) {
    for (const Engine::Ref<DiceGroup>& ref : m_diceGroups) {
        if (DiceGroup* piece = ref.Get(); piece != nullptr && piece->GetTraySlotId() == slot) {
            piece->SetDisabled(disabled);
        }
    }
}

// The flag is kept for MakeDiceGroup, while the loop reaches pieces still in the list. Pieces let
// go by ReleaseDiceGroups keep the lock they had.
void DiceGroupTray::DisableAllGroups(bool disabled) {
    m_groupsDisabled = disabled;
    for (const Engine::Ref<DiceGroup>& ref : m_diceGroups) {
        if (DiceGroup* piece = ref.Get()) {
            piece->SetDisabled(disabled);
        }
    }
}

std::vector<DiceGroup*> DiceGroupTray::GetDiceGroups() const {
    std::vector<DiceGroup*> pieces;
    for (const Engine::Ref<DiceGroup>& ref : m_diceGroups) {
        if (DiceGroup* piece = ref.Get()) {
            pieces.push_back(piece);
        }
    }
    return pieces;
}

void DiceGroupTray::SetGridCreator(GridCreator* board) {
    m_gridCreator = board;
}
