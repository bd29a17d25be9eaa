#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/ui/Vector2.h"
#include "gameplay/DiceState.h"
#include "gameplay/GridPiece.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class GameObject;
class Graphic;
} // namespace Engine
namespace UI {
class UIAnimator;
}

namespace DorixServerObjects {
class DorixGameSettings;
class LevelSettings;
} // namespace DorixServerObjects

// One die: a number from 0 to 6 (0 the blank face) in the colours of the selected skin.
class Dice : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* ANIM_DICEROWCOMPLETED = "DiceRowCompleted";
    static constexpr const char* ANIM_DICECOLCOMPLETED = "DiceColCompleted";
    static constexpr const char* ANIM_DICEEXPLODE = "DiceExplode";
    static constexpr const char* ANIM_DICEDRAG = "DiceDrag";
    static constexpr const char* ANIM_DICEDROP = "DiceDrop";
    static constexpr const char* ANIM_DICEHIGHLIGHT = "DiceHighlight";
    static constexpr const char* ANIM_EMPTY = "Empty";
    static constexpr int NO_NUMBER = DiceState::NO_NUMBER;
    static constexpr int MAX_NUMBER = DiceState::MAX_NUMBER;
    static constexpr int NUMBER_COUNT = MAX_NUMBER + 1;

    // What the game save and the tutorial presets keep of a die.
    using State = DiceState;

    // Relative weight of each number, index = number.
    using NumberWeights = std::array<float, NUMBER_COUNT>;

    // The weights of a level after the lives difficulty (adventure levels) and the dynamic difficulty
    // (the endless level) have been applied. A missing level weighs nothing.
    static NumberWeights GetNumberWeights(const DorixServerObjects::LevelSettings* level, int levelNumber,
                                          const DorixServerObjects::DorixGameSettings& settings,
                                          float livesDifficulty, int score);
    // The number that the uniform value v in [0, 1] picks. Only positive weights can be picked; with
    // none, every number from 1 to 6 is as likely. Never -1.
    static int PickNumber(const NumberWeights& weights, bool excludeZero, float v);
    // A number for the current level, drawn from the shared random source.
    static int DecideNumber(int score, bool excludeZero);

    // Adopts the state and shows its face in the skin's colours.
    void Generate(const State& state);
    // A new state of that shape and colouring rotation with a drawn number; blanks are left out when
    // forced.
    void GenerateNew(int rotation, int shape, int score, bool forceSpawnNumber);
    void SetNumber(int number);
    int GetNumber() const { return m_state.number; }
    const State& GetState() const { return m_state; }
    // What the die adds to a line: a die without a number adds nothing.
    int GetLineValue() const { return m_state.number > 0 ? m_state.number : 0; }
    void SetGridPiece(GridPiece* cell);
    GridPiece* GetGridPiece() const { return m_gridPiece.Get(); }
    // Onto the chosen cell, sliding, as a die from outside the board.
    void DropIntoGridPiece();
    void Die();

    // The die's part of a line sweep: the line's completion animation, or with destroy the explosion
    // and the flight to the score. onFinish is called once either way.
    void PlayAnim(GridPiece::Direction direction, bool destroy, std::function<void()> onFinish);
    // Starts the flight, which adds one point when it lands; onFinish is called at once.
    void FireToScoreObject(std::function<void()> onFinish);
    bool IsFlying() const { return m_flying; }

    // Template wiring: the faces by number (0 the blank face) and the images tinted by the skin.
    void SetFaces(std::vector<Engine::GameObject*> faces);
    void SetImages(Engine::Graphic* body, std::vector<Engine::Graphic*> secondaryImages,
                   std::vector<Engine::Graphic*> pipImages);
    void SetFlight(float length, Engine::AnimationCurve yCurve, Engine::AnimationCurve xCurve);
    void SetAnimator(UI::UIAnimator* animator);

    // A new board: dice of the old one still in flight neither hold it up nor score on it.
    static void ResetDiceAnimating() {
        s_animating = 0;
        ++s_flightGeneration;
    }
    static bool IsAnimating() { return s_animating != 0; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void ShowFace();
    // The continue's line bomb lights every die until the next turn starts.
    void HandleActivateBomb();
    void HandleBombTurnStarted();
    // Plays a state and reports its end; without an animator to play it, reports at once.
    void PlayState(const char* name, std::function<void()> onFinish);
    void ApplySkin();
    Engine::Routine Flight(Engine::Vector2 from, Engine::Vector2 to);

    static inline int s_animating = 0;
    static inline int s_flightGeneration = 0;

    Engine::Ref<UI::UIAnimator> m_animator;
    std::vector<Engine::Ref<Engine::GameObject>> m_numbers;
    float m_animationLength = 0.45f;
    Engine::AnimationCurve m_yCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // A sideways bow, in screen pixels.
    Engine::AnimationCurve m_xCurve =
        Engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f, Engine::AnimationCurve::Ease::SMOOTH},
                                {0.5f, 90.0f, 0.0f, 0.0f, Engine::AnimationCurve::Ease::SMOOTH},
                                {1.0f, 0.0f}});
    Engine::Ref<Engine::Graphic> m_bodyImage;
    std::vector<Engine::Ref<Engine::Graphic>> m_secondaryImages;
    std::vector<Engine::Ref<Engine::Graphic>> m_pipImages;
    Engine::Ref<GridPiece> m_gridPiece;
    State m_state;
    bool m_flying = false;
    bool m_bombSubscribed = false;
    // The board the flight started on.
    int m_flightGeneration = 0;
    // Ends the flight's hold on the turn; true when it still belongs to the current board.
    bool EndFlight();
};
