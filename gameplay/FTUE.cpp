/*
 * Runs the scripted tutorial on the endless board and, apart from it, the popups that explain
 * special cells or ask for an upgrade. m_currentTutorial holds the step. Grid changes move it from
 * 0 to 1 and 2 to 3, pointer presses from 1 to 2, 3 to 4 and 7 to the last, turn events from 4 to
 * 5 and 5 to 6, and the undo from 6 to 7. An event that arrives in another step does not advance
 * it. The shared flag s_freezeGameplay makes the board wait during the lesson, so it has to be
 * cleared when the lesson ends or the screen goes away.
 */
#include "gameplay/FTUE.h"

#include "core/SaveDataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/input/Pointer.h"
#include "engine/net/UrlOpener.h"
#include "engine/ui/Canvas.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/Effect.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/UndoButton.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioManager.h"
#include "shell/DorixScreenManager.h"

#include <algorithm>

using Core::Utils::SaveDataManager;

// Both conditions matter: other levels never run the lesson, and a finished one does not come back
// on the endless board.
bool FTUE::IsDue(int levelNumber) {
    return levelNumber == LevelManager::ENDLESS_MODE_LEVEL_NUMBER && !LevelManager::GetFTUECompeleted();
}

void FTUE::SetGrid(GridCreator* grid) {
    m_grid = grid;
}

void FTUE::SetUndoButton(UndoButton* undo) {
    m_undo = undo;
}

// The panels must come in the order of PANELS, because ShowExplainer and GetShownPanel pair the
// two arrays by index.
void FTUE::SetExplainer(Engine::GameObject* popup, std::array<Engine::GameObject*, PANELS.size()> panels) {
    m_newGridEffectPopUp = popup;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        m_panels[i] = panels[i];
    }
}

void FTUE::SetAnimator(Engine::Animator* animator) {
    m_animator = animator;
}

// Several views may be registered for one state; Play shows those whose name matches and hides the
// others.
void FTUE::SetStepView(std::string state, Engine::GameObject* view) {
    m_stepViews.emplace_back(std::move(state), view);
}

void FTUE::OnCreated() {
    BaseBehaviour::OnCreated();
    m_completed = LevelManager::GetFTUECompeleted();
    if (IsDue(GamePlaySaveManager::GetLevelNumber())) {
        // The preset is written and the board frozen before the handlers are subscribed, so they
        // start from the tutorial's own state.
        WritePresetTray();
        s_freezeGameplay = true;
        GameplayEvents::GridHasChanged.Subscribe<&FTUE::HandleGridHasChanged>(this);
        GameplayEvents::TurnComplete.Subscribe<&FTUE::HandleTurnComplete>(this);
        GameplayEvents::TurnStarted.Subscribe<&FTUE::HandleTurnStarted>(this);
        GameplayEvents::Undo.Subscribe<&FTUE::HandleUndo>(this);
        // Remembers that the four step handlers were subscribed, so OnDestroyed removes them only
        // in that case. EffectPressed is outside this flag because explainers work on boards
        // without the tutorial too.
        m_listening = true;
    } else {
        // A board without the tutorial never waits for it.
        s_freezeGameplay = false;
    }
    GameplayEvents::EffectPressed.Subscribe<&FTUE::HandleEffectPressed>(this);
}

void FTUE::OnDestroyed() {
    if (m_listening) {
        GameplayEvents::GridHasChanged.Unsubscribe<&FTUE::HandleGridHasChanged>(this);
        GameplayEvents::TurnComplete.Unsubscribe<&FTUE::HandleTurnComplete>(this);
        GameplayEvents::TurnStarted.Unsubscribe<&FTUE::HandleTurnStarted>(this);
        GameplayEvents::Undo.Unsubscribe<&FTUE::HandleUndo>(this);
        m_listening = false;
    }
    GameplayEvents::EffectPressed.Unsubscribe<&FTUE::HandleEffectPressed>(this);
    // Leaving mid-tutorial must not leave the next board waiting for a step that never comes.
    s_freezeGameplay = false;
    BaseBehaviour::OnDestroyed();
}

void FTUE::WritePresetTray() {
    const int L = LevelManager::ENDLESS_MODE_LEVEL_NUMBER;
    for (int slot = 0; slot < NUM_TRAY_GROUPS; ++slot) {
        GamePlaySaveManager::SetString(GamePlaySaveManager::TRAY_STATE,
                                       GamePlaySaveManager::SubKey(slot, L, 0),
                                       PRESET_TRAY[static_cast<std::size_t>(slot)]);
        // A spare left by an earlier, unfinished game is not the tutorial's.
        GamePlaySaveManager::SetString(GamePlaySaveManager::TRAY_STATE,
                                       GamePlaySaveManager::SubKey(slot, L, DiceGroupTray::SPARE_TRAY), "");
    }
    // The undo position starts at 0 along with the preset, so it does not carry over from an
    // earlier game.
    GamePlaySaveManager::SetInt(GamePlaySaveManager::CURRENT_UNDO, GamePlaySaveManager::SubKey(L), 0);
    PutPresetInTray();
}

void FTUE::PutPresetInTray() {
    // The preset goes into the tray itself: the tray restores only a tray marked as saved, and the
    // tutorial's is not a saved game (it must never be offered back as one).
    GridCreator* grid = m_grid.Get();
    DiceGroupTray* tray = grid != nullptr ? grid->GetTray() : nullptr;
    // A tray that already holds pieces is left alone. This lets both WritePresetTray and
    // TryBeginFTUE call here: whichever first finds an empty tray fills it, and the other call
    // changes nothing.
    if (tray == nullptr || !tray->GetDiceGroups().empty()) {
        return;
    }
    for (int slot = 0; slot < NUM_TRAY_GROUPS; ++slot) {
        tray->CreateDiceGroup(slot, DiceGroup::State::FromJson(PRESET_TRAY[static_cast<std::size_t>(slot)]));
    }
}

// Starts step 0, in which only the piece in slot 1 can be placed, and only on three cells.
// Repeated calls do nothing once m_started is set, and neither does a call on another level or
// after the tutorial is completed.
void FTUE::TryBeginFTUE() {
    if (m_started || m_completed ||
        GamePlaySaveManager::GetLevelNumber() != LevelManager::ENDLESS_MODE_LEVEL_NUMBER) {
        return;
    }
    GridCreator* grid = m_grid.Get();
    // PieceInSlot and SetSlotDisabled work through m_tray, so it has to be set before the steps
    // below use them.
    m_tray = grid != nullptr ? grid->GetTray() : nullptr;
    PutPresetInTray();
    m_started = true;
    m_currentTutorial = 0;
    if (Engine::GameObject* view = m_tutorialView.Get()) {
        view->SetActive(true);
    }
    Play(ANIM_STEPS[0]);
    if (DiceGroup* piece = PieceInSlot(1)) {
        for (const Engine::Ref<Dice>& die : piece->GetDice()) {
            if (Dice* d = die.Get()) {
                Engine::Canvas* highlight = Highlight(d->GetGameObject());
                if (!m_killMe) {
                    m_killMe = highlight;
                }
            }
        }
    }
    SetSlotDisabled(0, true);
    SetSlotDisabled(2, true);
    // The whole board is locked first and the target cells are opened afterwards, so that the lock
    // does not cover them. The later steps keep the same order.
    DisableBoard(true);
    FreeCells({{2, 1}, {2, 2}, {3, 2}});
    SetUndoEnabled(false);
    // Banner advertising goes off here and back on at the end, with the advertising manager.
}

void FTUE::OnFrame() {
    BaseBehaviour::OnFrame();
    // A popup or the pause panel over the lesson takes the pointer: a press on it is not the lesson's,
    // and the lifted pieces and cells go back under it while it is up.
    const bool menuUp = GameplayScreen::IsAnyMenuPopupActive();
    for (const Engine::Ref<Engine::Canvas>& ref : m_highlights) {
        if (Engine::Canvas* canvas = ref.Get()) {
            canvas->SetOverrideSorting(!menuUp);
        }
    }
    // The press that made the last step (the undo button's) is not the next step's press.
    if (m_started && !m_completed && !menuUp && Engine::Pointer::WentDown() &&
        Engine::Time::FrameCount() != m_stepFrame) {
        HandlePointerPressed();
    }
}

// Handles the steps that end with a press anywhere: 1, 3 and 7. In the others the player has to
// place a piece or use undo, so a press changes nothing here.
void FTUE::HandlePointerPressed() {
    switch (m_currentTutorial) {
    case 1:
        if (DiceGroup* piece = PieceInSlot(0)) {
            for (const Engine::Ref<Dice>& die : piece->GetDice()) {
                if (Dice* d = die.Get()) {
                    Highlight(d->GetGameObject());
                }
            }
        }
        DisableBoard(true);
        FreeCells({{4, 2}});
        // Slot 0 has been locked since the start and opens only now, when its piece is the one to
        // place on cell x 4, y 2.
        SetSlotDisabled(0, false);
        m_currentTutorial = 2;
        Play(ANIM_STEPS[2]);
        break;
    case 3:
        // The board is released and the step set to 4 before the event is sent, so this class's
        // own HandleGridHasChanged finds no matching step and the turn that follows is met by
        // HandleTurnComplete in step 4.
        s_freezeGameplay = false;
        m_currentTutorial = 4;
        // Step 4 has no lesson view of its own, so from here on the index runs one behind the
        // step: step 5 plays ANIM_STEPS[4] and step 7 plays ANIM_STEPS[6].
        Play(ANIM_EMPTY);
        GameplayEvents::SendGridHasChangedEvent();
        break;
    case 7:
        m_currentTutorial = LAST_STEP;
        // Stops OnFrame from passing on further presses, TryBeginFTUE from starting again, and
        // OnButtonPress from putting the tutorial's slot locks back.
        m_completed = true;
        Play(ANIM_EMPTY);
        if (Engine::GameObject* view = m_tutorialView.Get()) {
            view->SetActive(false);
        }
        LevelManager::SetFTUECompeleted();
        // The level manager sends "tutorial_played"; the banner's return joins with the advertising
        // manager.
        break;
    default:
        break;
    }
}

// An empty slot is the sign that its piece was placed: slot 1 ends step 0 and slot 0 ends step 2.
// The branches exclude each other, so one event moves the lesson by one step at most.
void FTUE::HandleGridHasChanged() {
    if (!m_started) {
        return;
    }
    if (m_currentTutorial == 0 && PieceInSlot(1) == nullptr) {
        RemoveHighlights();
        m_currentTutorial = 1;
        Play(ANIM_STEPS[1]);
    } else if (m_currentTutorial == 2 && PieceInSlot(0) == nullptr) {
        DisableBoard(false);
        RemoveHighlights();
        m_currentTutorial = 3;
        Play(ANIM_STEPS[3]);
    }
}

void FTUE::HandleTurnComplete() {
    if (!m_started) {
        return;
    }
    if (m_currentTutorial == 4) {
        // The board waits again so that the third piece can be placed and then taken back by undo;
        // HandleUndo lifts the freeze.
        s_freezeGameplay = true;
        SetSlotDisabled(2, false);
        if (DiceGroup* piece = PieceInSlot(2)) {
            Highlight(piece->GetGameObject());
        }
        DisableBoard(true);
        FreeCells({{4, 3}, {4, 4}});
        m_currentTutorial = 5;
        GameplayEvents::SendSaveEvent(0);
        Play(ANIM_STEPS[4]);
    } else if (m_currentTutorial == 7) {
        // After the undo button's own handler of the same turn, which lights it when the ring allows.
        if (IsActiveAndEnabled()) {
            StartRoutine(DisableUndoAfterTurnComplete());
        } else {
            SetUndoEnabled(false);
        }
    }
}

// Only the turn that starts in step 5, after the third piece, leads on to the undo lesson. Turns
// that start in other steps are ignored.
void FTUE::HandleTurnStarted() {
    if (!m_started || m_currentTutorial != 5) {
        return;
    }
    RemoveHighlights();
    DisableBoard(false);
    m_currentTutorial = 6;
    Play(ANIM_STEPS[5]);
    // The undo button turns itself off when a turn starts: it is lit once every handler has run.
    if (IsActiveAndEnabled()) {
        StartRoutine(EnableUndoAfterTurnStart());
    } else {
        SetUndoEnabled(true);
    }
}

Engine::Routine FTUE::DisableUndoAfterTurnComplete() {
    co_await Engine::NextFrame{};
    // The step is checked again after the wait, because a press in between may already have
    // finished the tutorial, and the button is then no longer the lesson's to switch off.
    if (m_currentTutorial == 7) {
        SetUndoEnabled(false);
    }
}

Engine::Routine FTUE::EnableUndoAfterTurnStart() {
    co_await Engine::NextFrame{};
    // If undo was already used during the wait, the step is 7 and the button must not be lit
    // again.
    if (m_currentTutorial == 6) {
        SetUndoEnabled(true);
    }
}

void FTUE::HandleUndo(int undoLevel) {
    (void)undoLevel;
    if (!m_started || m_currentTutorial != 6) {
        return;
    }
    s_freezeGameplay = false;
    // The tray has brought the piece back from where it was let go.
    if (DiceGroup* piece = PieceInSlot(2); piece != nullptr && piece->IsHome()) {
        piece->MoveBackToTray();
    }
    // The step changes before the event goes out, so a turn that completes in answer to it is
    // handled as step 7, which switches undo off again.
    m_currentTutorial = 7;
    Play(ANIM_STEPS[6]);
    GameplayEvents::SendGridHasChangedEvent();
}

// Switches the visible lesson. The frame number is stored so that OnFrame ignores a press in the
// frame that made the switch. A missing animator or state skips only the animation; the step views
// still change.
void FTUE::Play(std::string_view state) {
    m_stepFrame = Engine::Time::FrameCount();
    if (Engine::Animator* animator = m_animator.Get(); animator != nullptr && animator->HasState(state)) {
        animator->Play(state);
    }
    for (auto& [name, view] : m_stepViews) {
        if (Engine::GameObject* object = view.Get()) {
            object->SetActive(name == state);
        }
    }
}

// Lifts an object above the overlay by giving it a canvas with its own sorting. Canvases added
// here go into m_highlights, which OnFrame and RemoveHighlights work through. Highlighting an
// object twice finds the canvas from the first call and adds no second entry.
Engine::Canvas* FTUE::Highlight(Engine::GameObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (Engine::Canvas* own = object->GetComponent<Engine::Canvas>()) {
        // A canvas of the object's own (a die in flight) is not ours to change or remove.
        return own;
    }
    Engine::Canvas* canvas = object->AddComponent<Engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(1);
    m_highlights.emplace_back(canvas);
    return canvas;
}

void FTUE::RemoveHighlights() {
    for (const Engine::Ref<Engine::Canvas>& ref : m_highlights) {
        if (Engine::Canvas* canvas = ref.Get()) {
            Engine::Object::Destroy(canvas);
        }
    }
    m_highlights.clear();
    m_killMe = nullptr;
}

// Gives null for an empty slot as well as for a missing tray, so callers can't tell the two apart.
DiceGroup* FTUE::PieceInSlot(int slot) const {
    const DiceGroupTray* tray = m_tray.Get();
    if (tray == nullptr) {
        return nullptr;
    }
    for (DiceGroup* piece : tray->GetDiceGroups()) {
        if (piece->GetTraySlotId() == slot) {
            return piece;
        }
    }
    return nullptr;
}

void FTUE::SetSlotDisabled(int slot, bool disabled) {
    if (DiceGroupTray* tray = m_tray.Get()) {
        tray->SetGroupDisabled(disabled, slot);
    }
}

void FTUE::DisableBoard(bool disabled) {
    if (GridCreator* grid = m_grid.Get()) {
        grid->DisableGrid(disabled);
    }
}

// Takes pairs of x and y. The two grid calls expect opposite orders: the pair {2, 1} is freed with
// (2, 1) but looked up with (1, 2). Swapping either call would free one cell and highlight
// another.
void FTUE::FreeCells(std::initializer_list<std::pair<int, int>> cells) {
    if (GridCreator* grid = m_grid.Get()) {
        for (const auto& [x, y] : cells) {
            grid->SetGridPieceBusy(false, x, y);
            // The free cells show through the overlay, so the player sees where the piece goes.
            if (GridPiece* cell = grid->GetGridPiece(y, x)) {
                Highlight(cell->GetGameObject());
            }
        }
    }
}

void FTUE::SetUndoEnabled(bool enabled) {
    if (UndoButton* undo = m_undo.Get()) {
        if (enabled) {
            undo->Enable();
        } else {
            undo->Disable();
        }
    }
}

// Queues the explainer for a kind of cell met for the first time. The kind is marked as seen here,
// when it is found, and not when the popup opens. While a popup is up nothing is marked, so the
// kind can still be explained later.
void FTUE::CheckSeenBlockType(GridPiece* cell) {
    const Effect* effect = cell != nullptr ? cell->GetEffect() : nullptr;
    if (effect == nullptr) {
        return;
    }
    const std::string name = effect->GetEffectName();
    if (SaveDataManager::GetInt(SEEN_KEY, name, 0) != 0 || IsExplainerShowing()) {
        return;
    }
    SaveDataManager::SetInt(SEEN_KEY, name, 1);
    if (std::find(m_pendingExplainers.begin(), m_pendingExplainers.end(), name) ==
        m_pendingExplainers.end()) {
        m_pendingExplainers.push_back(name);
    }
    // Restarting the delay gathers cells reported shortly after one another into one call: if two
    // new kinds arrive in a row, both are queued but ShowPendingExplainer runs once.
    CancelCalls(&FTUE::ShowPendingExplainer);
    CallLater(&FTUE::ShowPendingExplainer, EXPLAINER_DELAY);
}

void FTUE::ShowPendingExplainer() {
    if (m_pendingExplainers.empty()) {
        return;
    }
    // One explainer at a time; a board with several new kinds shows the first.
    const std::string name = m_pendingExplainers.front();
    m_pendingExplainers.clear();
    ShowExplainer(name);
}

// A pressed cell shows its explainer at once, whether or not its kind was seen before.
void FTUE::HandleEffectPressed(std::string effectName) {
    ShowExplainer(effectName);
}

bool FTUE::IsExplainerShowing() const {
    const Engine::GameObject* popup = m_newGridEffectPopUp.Get();
    return popup != nullptr && popup->IsActiveSelf();
}

// Empty when the popup is closed or none of its panels is active.
std::string FTUE::GetShownPanel() const {
    if (!IsExplainerShowing()) {
        return {};
    }
    for (std::size_t i = 0; i < PANELS.size(); ++i) {
        if (const Engine::GameObject* panel = m_panels[i].Get(); panel != nullptr && panel->IsActiveSelf()) {
            return PANELS[i].effectName;
        }
    }
    return {};
}

// While the popup is open the tray's pieces are locked, and OnButtonPress unlocks them. A call
// that finds the popup already open returns early, leaving the shown panel as it is.
void FTUE::ShowExplainer(const std::string& effectName) {
    Engine::GameObject* popup = m_newGridEffectPopUp.Get();
    if (popup == nullptr || popup->IsActiveSelf()) {
        return;
    }
    popup->SetActive(true);
    if (GridCreator* grid = m_grid.Get()) {
        if (DiceGroupTray* tray = grid->GetTray()) {
            tray->DisableAllGroups(true);
        }
    }
    // All panels are switched off first, so one left on from the last time does not show beside
    // the new one.
    for (const Engine::Ref<Engine::GameObject>& panel : m_panels) {
        if (Engine::GameObject* object = panel.Get()) {
            object->SetActive(false);
        }
    }
    for (std::size_t i = 0; i < PANELS.size(); ++i) {
        if (effectName == PANELS[i].effectName) {
            if (Engine::GameObject* panel = m_panels[i].Get()) {
                panel->SetActive(true);
            }
            Core::Analytics::Dispatcher::SendEvent(PANELS[i].analyticsEvent);
        }
    }
}

void FTUE::OnButtonPress() {
    if (Engine::GameObject* popup = m_newGridEffectPopUp.Get()) {
        popup->SetActive(false);
    }
    if (GridCreator* grid = m_grid.Get()) {
        if (DiceGroupTray* tray = grid->GetTray()) {
            // This unlocks all the groups, including those the lesson keeps shut, so during the
            // tutorial the locks are worked out again from the step. In step 1 only slot 1 is
            // open, in step 4 only slot 0, and from step 5 on slots 0 and 2.
            tray->DisableAllGroups(false);
            // The tutorial's own locks stay.
            if (m_started && !m_completed) {
                for (int slot = 0; slot < NUM_TRAY_GROUPS; ++slot) {
                    const bool open = (slot == 1 && m_currentTutorial <= 1) ||
                                      (slot == 0 && m_currentTutorial >= 2) ||
                                      (slot == 2 && m_currentTutorial >= 5);
                    tray->SetGroupDisabled(!open, slot);
                }
            }
        }
    }
    // Instance is asked for only once the manager is initialized; without it the popup closes
    // silently.
    if (Core::Audio::AudioManager* audio =
            Core::Audio::AudioManager::IsInitialized() ? Core::Audio::AudioManager::Instance() : nullptr) {
        audio->PlayOneShot(SFX_BUTTON_POSITIVE, Core::Audio::AudioManager::CHANNEL_SFX, 1.0f);
    }
}

void FTUE::ShowUpgradeMessage() {
    Engine::Log::Warning("FTUE: the level holds a special cell this version cannot build");
    if (Engine::GameObject* popup = m_upgradePopup.Get()) {
        popup->SetActive(true);
    }
}

void FTUE::UpgradeOkay() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    // The link stays empty when the manager, the settings, the links or the link itself is
    // missing. Only opening it is then skipped: the popup still closes and the challenge screen
    // still replaces this one.
    const std::string link = settings && settings->links ? settings->links->shareLink.value_or("") : "";
    if (!link.empty()) {
        Engine::Net::UrlOpener::Open(link);
    }
    if (Engine::GameObject* popup = m_upgradePopup.Get()) {
        popup->SetActive(false);
    }
    DorixScreenManager::ReplaceScreen(m_challengeScreenPrefab);
}
