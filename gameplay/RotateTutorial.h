#pragma once

#include "core/BaseBehaviour.h"
#include "core/BucketKeyTable.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "gameplay/GameplayEvents.h"

namespace Engine {
class Canvas;
class GameObject;
} // namespace Engine
class DiceGroupTray;
class GridCreator;
class PayForRotateWidget;

// A one-time lesson in endless mode: the tray deals a two-die piece that fits only once turned, the
// tutorial unlocks its rotation for free, and walks the player through turning and placing it.
// Steps (each advance runs the row of the current step, then the step goes up by one):
//   0 the message, the hand on the rotate button, the board locked (a frame later: rotation unlocked);
//   1 after the first turn: the two target cells open, the hand moves the piece there;
//   2 after the piece landed and its turn ended: the closing message;
//   3 the continue button (or another turn): done.
class RotateTutorial : public Core::Utils::BaseBehaviour {
public:
    static constexpr float HAND_WAIT_TIME = 0.2f;
    static constexpr float HAND_MOVE_TIME = 1.0f;
    static constexpr const char* COMPLETED_KEY = SaveKeys::Ftue::FTUE_ROTATE_COMPLETED;
    static constexpr const char* ROTATE_PRESSED_KEY = SaveKeys::GamePlay::ROTATE_PRESSED;
    static constexpr const char* TURNS_COMPLETED_KEY = SaveKeys::Plain::TURNS_COMPLETED;

    // Asked by the tray when a piece is placed.
    static bool DoesMeetRotateTutorialConditions();
    static bool IsActive() { return s_isActive; }

    // The continue button of the messages.
    void PressecContinue();
    int GetCurrentStep() const { return m_currentStep; }

    // Scene references, set by the template.
    void SetGrid(GridCreator* grid);
    Engine::Ref<Engine::GameObject> m_step0;
    Engine::Ref<Engine::GameObject> m_step1;
    Engine::Ref<Engine::GameObject> m_step2;
    Engine::Ref<Engine::GameObject> m_movingHand;
    Engine::Ref<Engine::GameObject> m_pontyHand;
    Engine::Ref<Engine::GameObject> m_hilight;

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void HandleTriggered(GameplayEvents::Vector2Int gridPos);
    void HandleGridHasChanged();
    void HandleTurnComplete();
    void HandlePieceRotated();
    void GoNextStep();
    void Finish();
    void Listen(bool listen);
    Engine::Routine UnlockNextFrame();
    Engine::Routine MoveHand();
    void SetSlotsDisabled(bool slot0, bool slot1, bool slot2);

    static inline bool s_isActive = false;

    int m_currentStep = 0;
    GameplayEvents::Vector2Int m_gridPosition;
    Engine::Ref<DiceGroupTray> m_tray;
    Engine::Ref<PayForRotateWidget> m_rotate;
    Engine::Ref<GridCreator> m_grid;
    Engine::Ref<Engine::Canvas> m_tempCanvas;
    bool m_listening = false;
    bool m_handMoving = false;
};
