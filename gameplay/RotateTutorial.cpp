/*
 * Runs the rotation lesson as a small state machine. HandleTriggered starts it, and GoNextStep
 * plays the step in m_currentStep and then advances the counter, so between calls the counter
 * names the step still to come. Turning the piece leads to step 1, completing the turn to step 2,
 * and the continue press to step 3, which finishes. The static s_isActive gates every step, and
 * two routines handle the delayed unlock and the moving hand.
 */
#include "gameplay/RotateTutorial.h"

#include "core/SaveDataManager.h"
#include "engine/GameObject.h"
#include "engine/NextFrame.h"
#include "engine/Time.h"
#include "engine/WaitSeconds.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PayForRotateWidget.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"

using Core::Utils::SaveDataManager;

namespace {

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* target = object.Get()) {
        target->SetActive(active);
    }
}

int DicePlacedBeforeTutorial() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    // Without settings the threshold is 20.
    return settings ? settings->dicesPlacedBeforeRotationTutorial : 20;
}

// Matches on the slot id and not on the position in the list. Gives null for a missing tray or an
// empty slot, so callers must check.
DiceGroup* PieceInSlot(const DiceGroupTray* tray, int slot) {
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

} // namespace

bool RotateTutorial::DoesMeetRotateTutorialConditions() {
    // The comparison is strict: with a threshold of 20 the stored counter must reach 21. A missing
    // counter reads as 1. The lesson also needs the endless mode and a player who has neither seen
    // it nor unlocked a rotation.
    return !SaveDataManager::GetBool(COMPLETED_KEY, false) &&
           GamePlaySaveManager::GetLevelNumber() == LevelManager::ENDLESS_MODE_LEVEL_NUMBER &&
           !SaveDataManager::GetBool(ROTATE_PRESSED_KEY, false) &&
           Engine::KeyValueStore::Current().GetInt(TURNS_COMPLETED_KEY, 1) > DicePlacedBeforeTutorial();
}

void RotateTutorial::SetGrid(GridCreator* grid) {
    m_grid = grid;
}

void RotateTutorial::OnCreated() {
    BaseBehaviour::OnCreated();
    GameplayEvents::RotateTutorialTriggered.Subscribe<&RotateTutorial::HandleTriggered>(this);
}

void RotateTutorial::OnFrame() {
    BaseBehaviour::OnFrame();
    // The lifted piece goes back under a popup or the pause panel while one is up.
    if (Engine::Canvas* canvas = m_tempCanvas.Get()) {
        // The canvas exists from step 1 until step 2 destroys it; outside that span the Ref is
        // empty and nothing happens.
        canvas->SetOverrideSorting(!GameplayScreen::IsAnyMenuPopupActive());
    }
}

void RotateTutorial::OnDestroyed() {
    GameplayEvents::RotateTutorialTriggered.Unsubscribe<&RotateTutorial::HandleTriggered>(this);
    Listen(false);
    // A lesson left half-way must not leave the next board's tray thinking it still runs.
    s_isActive = false;
    BaseBehaviour::OnDestroyed();
}

void RotateTutorial::Listen(bool listen) {
    // Makes repeated calls harmless. Finish and OnDestroyed may both switch listening off, and a
    // second trigger does not subscribe the handlers twice.
    if (listen == m_listening) {
        return;
    }
    m_listening = listen;
    if (listen) {
        GameplayEvents::GridHasChanged.Subscribe<&RotateTutorial::HandleGridHasChanged>(this);
        GameplayEvents::TurnComplete.Subscribe<&RotateTutorial::HandleTurnComplete>(this);
        GameplayEvents::PieceRotated.Subscribe<&RotateTutorial::HandlePieceRotated>(this);
    } else {
        GameplayEvents::GridHasChanged.Unsubscribe<&RotateTutorial::HandleGridHasChanged>(this);
        GameplayEvents::TurnComplete.Unsubscribe<&RotateTutorial::HandleTurnComplete>(this);
        GameplayEvents::PieceRotated.Unsubscribe<&RotateTutorial::HandlePieceRotated>(this);
    }
}

void RotateTutorial::HandleTriggered(GameplayEvents::Vector2Int gridPos) {
    // The flag and the counter must be set before GoNextStep, which returns at once while the
    // lesson is inactive.
    s_isActive = true;
    m_currentStep = 0;
    m_gridPosition = gridPos;
    GridCreator* grid = m_grid.Get();
    m_tray = grid != nullptr ? grid->GetTray() : nullptr;
    Listen(true);
    // Stored at once: leaving half-way never shows the lesson again.
    SaveDataManager::SetBool(COMPLETED_KEY, true);
    GoNextStep();
    Core::Analytics::Dispatcher::SendEvent("rotate_tutorial_played", "dice_required",
                                           DicePlacedBeforeTutorial());
}

void RotateTutorial::PressecContinue() {
    GoNextStep();
}

void RotateTutorial::HandlePieceRotated() {
    GoNextStep();
}

void RotateTutorial::HandleTurnComplete() {
    // The counter is 2 once step 1 is on screen. Turns completed at other points must not move the
    // lesson on.
    if (m_currentStep == 2) {
        GoNextStep();
    }
}

void RotateTutorial::HandleGridHasChanged() {
    // Changes before step 1 has been shown are ignored, so the grid stays disabled while the
    // player is still learning to turn the piece.
    if (m_currentStep < 2) {
        return;
    }
    if (GridCreator* grid = m_grid.Get()) {
        grid->DisableGrid(false);
    }
    SetActive(m_step1, false);
    SetActive(m_movingHand, false);
    SetActive(m_hilight, false);
    // Ends the loop in MoveHand at its next check.
    m_handMoving = false;
}

void RotateTutorial::SetSlotsDisabled(bool slot0, bool slot1, bool slot2) {
    if (DiceGroupTray* tray = m_tray.Get()) {
        tray->SetGroupDisabled(slot0, 0);
        tray->SetGroupDisabled(slot1, 1);
        tray->SetGroupDisabled(slot2, 2);
    }
}

void RotateTutorial::GoNextStep() {
    if (!s_isActive) {
        return;
    }
    GridCreator* grid = m_grid.Get();
    DiceGroupTray* tray = m_tray.Get();
    switch (m_currentStep) {
    case 0:
        SetActive(m_step0, true);
        // The lesson is about slot 0, whose widget is kept for the later steps and for
        // UnlockNextFrame.
        m_rotate = tray != nullptr ? tray->GetRotationWidget(0) : nullptr;
        if (IsActiveAndEnabled()) {
            StartRoutine(UnlockNextFrame());
        }
        if (grid != nullptr) {
            grid->DisableGrid(true);
        }
        if (Engine::GameObject* hand = m_pontyHand.Get(); hand != nullptr && m_rotate) {
            hand->SetActive(true);
            if (const Engine::Button* button = m_rotate->GetRotateButton()) {
                Engine::RectTransform::Of(hand)->SetPosition(
                    Engine::RectTransform::Of(button->GetGameObject())->GetPosition());
            }
        }
        break;
    case 1: {
        SetActive(m_pontyHand, false);
        SetActive(m_step0, false);
        SetActive(m_step1, true);
        if (grid != nullptr) {
            // Frees two neighbouring cells in one row for the turned piece: for position (3, 4)
            // these are (3, 4) and (4, 4).
            grid->SetGridPieceBusy(false, m_gridPosition.x, m_gridPosition.y);
            grid->SetGridPieceBusy(false, m_gridPosition.x + 1, m_gridPosition.y);
        }
        if (PayForRotateWidget* widget = m_rotate.Get()) {
            if (Engine::Button* button = widget->GetRotateButton()) {
                // The piece must not turn again before it is placed: another PieceRotated would
                // call GoNextStep and skip ahead to step 2.
                button->SetInteractable(false);
            }
        }
        // True disables a slot, so the piece in slot 0 is the one left to play.
        SetSlotsDisabled(false, true, true);
        if (DiceGroup* piece = PieceInSlot(tray, 0)) {
            // A canvas is added only where the piece has none. m_tempCanvas therefore refers to
            // one made here, and step 2 never destroys a canvas that belongs to the piece.
            if (piece->GetGameObject()->GetComponent<Engine::Canvas>() == nullptr) {
                Engine::Canvas* canvas = piece->GetGameObject()->AddComponent<Engine::Canvas>();
                canvas->SetOverrideSorting(true);
                canvas->SetSortingOrder(1);
                m_tempCanvas = canvas;
            }
            piece->DisableRotate();
        }
        SetActive(m_movingHand, true);
        if (IsActiveAndEnabled()) {
            // Set before the routine starts, because MoveHand tests it before its first move.
            m_handMoving = true;
            StartRoutine(MoveHand());
        }
        if (Engine::GameObject* marker = m_hilight.Get(); marker != nullptr && grid != nullptr) {
            // GetGridPiece takes y before x, while SetGridPieceBusy above takes x first.
            if (GridPiece* cell = grid->GetGridPiece(m_gridPosition.y, m_gridPosition.x)) {
                marker->SetActive(true);
                Engine::RectTransform::Of(marker)->SetPosition(
                    Engine::RectTransform::Of(cell->GetGameObject())->GetPosition());
            }
        }
        break;
    }
    case 2:
        // The canvas may already be gone along with its piece, which the Ref reports as null.
        if (Engine::Canvas* canvas = m_tempCanvas.Get()) {
            Engine::Object::Destroy(canvas);
        }
        m_tempCanvas = nullptr;
        SetActive(m_step2, true);
        if (PayForRotateWidget* widget = m_rotate.Get()) {
            if (Engine::Button* button = widget->GetRotateButton()) {
                // Gives back the rotate button that step 1 switched off.
                button->SetInteractable(true);
            }
        }
        break;
    case 3:
        SetActive(m_step2, false);
        Finish();
        break;
    default:
        // Returns without advancing, so the counter stays put past the last step.
        return;
    }
    ++m_currentStep;
}

// Reverses what the steps locked, the grid and all three slots, and clears s_isActive so that a
// late event or continue press does nothing.
void RotateTutorial::Finish() {
    Listen(false);
    if (GridCreator* grid = m_grid.Get()) {
        grid->DisableGrid(false);
    }
    SetSlotsDisabled(false, false, false);
    s_isActive = false;
}

Engine::Routine RotateTutorial::UnlockNextFrame() {
    // The tray sends the trigger while it deals: the piece of slot 0 exists from the next frame.
    co_await Engine::NextFrame{};
    if (PayForRotateWidget* widget = m_rotate.Get()) {
        // Passing true unlocks the piece without the analytics event or the automatic turn, so the
        // player makes the turn that brings step 1.
        widget->UnlockRotate("tutorial", true);
    }
    // Disabled after the unlock, and for slot 0 only until step 1 enables it again.
    SetSlotsDisabled(true, true, true);
}

// Loops the hand from the piece to the target cell until the move is made or something it needs
// disappears. t is the share of the path covered, from 0 up to 1.
Engine::Routine RotateTutorial::MoveHand() {
    float t = 0.0f;
    while (m_handMoving && m_movingHand) {
        // Piece and cell are looked up again on every pass, since either may vanish between frames
        // and the path has to follow the piece if it moves.
        DiceGroup* piece = PieceInSlot(m_tray.Get(), 0);
        GridCreator* grid = m_grid.Get();
        GridPiece* cell = grid != nullptr ? grid->GetGridPiece(m_gridPosition.y, m_gridPosition.x) : nullptr;
        if (piece == nullptr || cell == nullptr) {
            break;
        }
        const Engine::Vector2 from = Engine::RectTransform::Of(piece->GetGameObject())->GetPosition();
        const Engine::Vector2 to = Engine::RectTransform::Of(cell->GetGameObject())->GetPosition();
        Engine::RectTransform::Of(m_movingHand.Get())->SetPosition(Engine::Vector2::Lerp(from, to, t));
        t += Engine::Time::DeltaTime() / HAND_MOVE_TIME;
        // At the end of the path the hand rests where it was last drawn, then starts again from
        // the piece. Both branches suspend the routine, without which the loop would block the
        // frame.
        if (t >= 1.0f) {
            co_await Engine::WaitSeconds{HAND_WAIT_TIME};
            t = 0.0f;
        } else {
            co_await Engine::NextFrame{};
        }
    }
}
