#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerEventHandler.h"
#include "engine/ui/Vector2.h"
#include "gameplay/DiceState.h"
#include "settings/LevelBlockTemplate.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class RectTransform;
}
namespace UI {
class UIAnimator;
}
class Dice;
class Effect;
class GridCreator;

// One cell of the board: it can hold one die, one special-cell effect, or both.
class GridPiece : public Core::Utils::BaseBehaviour, public Engine::PointerEventHandler {
public:
    enum class Direction { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3, NONE = 4 };

    static constexpr const char* ANIM_GRIDPIECEROWCOMPLETED = "GridPieceRowCompleted";
    static constexpr const char* ANIM_GRIDPIECECOLCOMPLETED = "GridPieceColCompleted";
    static constexpr const char* ANIM_GRIDPIECEHIGHLIGHT = "GridPieceHighlight";
    static constexpr const char* ANIM_DISABLED = "Disabled";
    static constexpr const char* ANIM_EMPTY = "Empty";
    static constexpr const char* ANIM_GRIDPIECECOLCOMPLETEDPT2 = "GridPieceColCompletedPT2";
    static constexpr const char* ANIM_GRIDPIECEROWCOMPLETEDPT2 = "GridPieceRowCompletedPT2";
    static constexpr const char* ANIM_GRIDPIECEHIGHLIGHTLOOP = "GridPieceHighlightLoop";
    static constexpr const char* ANIM_BURNEFFECT = "ContinueBombedDice";
    static constexpr int CANVAS_SORTING_ORDER_MOVING_DICE = 1;
    static constexpr float LERP_TIME = 0.1f;

    GridPiece();
    ~GridPiece() override;

    // Creates the cell's effect from the template; false when the template names no known effect.
    bool Initialize(GridCreator* board,
                    std::shared_ptr<const DorixServerObjects::LevelBlockTemplate> blockTemplate, int index);
    void SetGridCreator(GridCreator* board);
    GridCreator* GetGridCreator() const { return m_gridCreator.Get(); }

    void SetNeighbour(Direction direction, GridPiece* cell);
    // None at the board's edge.
    GridPiece* GetNeighbour(Direction direction) const;

    // No die and not a blocker.
    bool IsEmpty() const;
    bool IsBlocker() const;
    bool IsBusy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    Dice* GetDice() const { return m_dice.Get(); }
    Effect* GetEffect() const { return m_effect.get(); }
    int GetGridIndex() const { return m_gridIndex; }
    void SetGridIndex(int index) { m_gridIndex = index; }
    bool WasDiceSetThisTurn() const { return m_diceSetThisTurn; }
    bool WasDiceSetByEffect() const { return m_setByEffect; }
    bool WarpInPending() const { return m_warpInPending; }
    void SetWarpInPending(bool pending) { m_warpInPending = pending; }
    void OnEffectEnded() { m_diceSetThisTurn = false; }
    // An undo puts back the flag of the turn it returns to.
    void SetDiceSetThisTurn(bool set) { m_diceSetThisTurn = set; }

    // A die that comes from outside the board (a drop, a load) counts on the board; one that an effect
    // moves between cells was counted already. None only empties the cell.
    void SetDice(Dice* die, bool setByEffect, bool animate);
    void DestroyDice();
    // A die from the current skin in that state, set at once.
    Dice* LoadDice(const DiceState& diceState);
    std::optional<DiceState> GetDiceState() const;
    // The die's number (0 without one) plus the effect's value.
    int GetDiceNumber() const;
    // The sum from this cell to the board's edge in that direction.
    int GetTotal(Direction direction) const;
    // The cell at the board's edge in that direction.
    GridPiece* GetLastPiece(Direction direction);
    // Ends a running slide with the die at the centre.
    void StopTweening();
    // A tap on the cell.
    void OnPress();
    bool HandlesPointerEvent(Engine::PointerEventType type) const override {
        return type == Engine::PointerEventType::CLICK;
    }
    void OnPointerEvent(Engine::PointerEventType type, Engine::PointerEventData& data) override;

    // The board's continue bomb lit the cell; the light goes at the next turn or restart.
    void HandleActivateBomb();

    // A display-only die in one of the cell's effect containers, in that state or freshly drawn;
    // replaces the cell's previous one.
    Dice* GenerateFakeDice(Engine::RectTransform* container, const std::optional<DiceState>& diceState);
    void DestroyFakeDice();
    Dice* GetFakeDice() const { return m_fakeDice.Get(); }
    Engine::RectTransform* GetRerollDiceContainer() const;
    Engine::RectTransform* GetWarpInDiceContainer() const;
    Engine::RectTransform* GetWarpOutDiceContainer() const;
    // The moment of impact of the effect's animation.
    void AnimEventApplyEffect();
    // Plays a state of the cell for its look, and runs the timing itself so that a turn waiting on
    // the callbacks never depends on a clip: onImpact after impactSeconds, onEnd after lengthSeconds.
    // A cell that cannot run routines calls both at once.
    void PlayTimed(const std::string& state, float impactSeconds, float lengthSeconds,
                   std::function<void()> onImpact, std::function<void()> onEnd);

    // The die can slide in that direction (the cell's own effect direction, when it has one, wins):
    // the neighbour there exists, is not a blocker and holds no die.
    bool CanShiftDice(Direction direction) const;
    // Slides the die cell by cell until the edge, a blocker or a die stops it, turning on shifters;
    // onDone follows the last step.
    void ShiftDice(Direction direction, std::function<void()> onDone);
    // The die is still on its way to the centre.
    bool IsDiceSliding() const { return m_sliding; }

    // A line sweep from this cell on in a direction: each cell waits until it is free, plays its part
    // (with destroy, its die leaves for the score), then hands on; onFinished follows the last cell.
    void PlayAnimations(Direction direction, std::function<void()> onFinished, bool destroy);

    // Template wiring: where the cell's die sits.
    void SetDiceContainer(Engine::RectTransform* container);
    void SetEffectContainers(Engine::RectTransform* reroll, Engine::RectTransform* warpOut,
                             Engine::RectTransform* warpIn);
    // Builds the look of the cell's effect once it is created.
    using EffectView = std::function<void(GridPiece& cell, const Effect& effect)>;
    void SetEffectView(EffectView view) { m_effectView = std::move(view); }
    Engine::RectTransform* GetDiceContainer() const;
    void SetAnimator(UI::UIAnimator* animator);
    UI::UIAnimator* GetAnimator() const;

    static void ResetDiceOnGrid() { s_diceOnGrid = 0; }
    static int GetNumDiceOnGrid() { return s_diceOnGrid; }

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void HandleGridHasChanged() { m_setByEffect = false; }
    Engine::Routine Sweep(Direction direction, std::function<void()> onFinished, bool destroy);
    void ClearNextDice(Direction direction, std::function<void()> onFinished, bool destroy);
    void ClearNextGridPiece(Direction direction, std::function<void()> onFinished, bool destroy);
    void EndSlide();
    void HandleBombTurnStarted();
    void HandleBombRestart();
    void ClearBombHighlight();
    Engine::Routine Timed(std::function<void()> onImpact, std::function<void()> onEnd, float impact,
                          float length);
    Engine::Routine ShiftDiceCoroutine(Direction direction, std::function<void()> onDone);

    static inline int s_diceOnGrid = 0;

    Engine::Ref<Engine::RectTransform> m_diceContainer;
    Engine::Ref<Engine::RectTransform> m_fakeDiceContainer;
    Engine::Ref<Engine::RectTransform> m_warpOutContainer;
    Engine::Ref<Engine::RectTransform> m_warpInContainer;
    Engine::Ref<Dice> m_fakeDice;
    EffectView m_effectView;
    bool m_bombTurnSubscribed = false;
    bool m_bombRestartSubscribed = false;
    Engine::Ref<UI::UIAnimator> m_animator;
    Engine::Ref<Dice> m_dice;
    std::array<Engine::Ref<GridPiece>, 4> m_neighbourGridPieces;
    bool m_busy = false;
    bool m_diceSetThisTurn = false;
    bool m_setByEffect = false;
    bool m_warpInPending = false;
    Direction m_direction = Direction::NONE;
    int m_value = 0;
    std::unique_ptr<Effect> m_effect;
    Engine::Ref<GridCreator> m_gridCreator;
    int m_gridIndex = -1;
    bool m_removeMoveCanvas = false;
    // The die's slide to the centre.
    bool m_sliding = false;
    float m_slideTimer = 0.0f;
    Engine::Vector2 m_slideStart;
};
