#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "gameplay/BubbleColours.h"

#include <cstdint>
#include <optional>

namespace Engine {
class Graphic;
class Text;
} // namespace Engine
namespace UI {
class UIAnimator;
}
class GridPiece;

// The bubble beside a row or a column that shows the line's total, and clears the line when it
// totals ten: a highlight sweep, a pause, then a destroy sweep that sends every die to the score.
class Counter : public Core::Utils::BaseBehaviour {
public:
    enum class Axis { ROW = 0, COLUMN = 1 };

    static constexpr const char* ANIM_INCREMENTUP = "IncrementUp";
    static constexpr const char* ANIM_INCREMENTDOWN = "IncrementDown";
    static constexpr const char* ANIM_TENMADE = "TenMade";
    static constexpr const char* ANIM_BUBBLEIN = "BubbleIn";
    static constexpr const char* ANIM_BOMBIN = "BombIn";
    static constexpr const char* ANIM_BOMBACTIVATE = "BombActivate";
    static constexpr int TEN = 10;

    // firstPiece is the cell the counter sits on: the top cell of its column, the right-hand cell of
    // its row.
    void Configure(Axis direction, GridPiece* firstPiece);

    // Clears and bomb sweeps are under way.
    static bool IsAnimating() { return s_animating != 0; }
    static bool IsBombAnimating() { return s_bombActive; }

    void FinishedScroll();
    // One clear or bomb sweep has ended.
    void FinishedAnimations();

    // The total the counter shows.
    int GetPreviousTotal() const { return m_previousTotal; }
    Axis GetDirection() const { return m_direction; }
    void SetDelayForExplosion(float seconds) { m_delayForExplosion = seconds; }
    // Template wiring: the shown total and the two images tinted by it.
    void SetViews(Engine::Text* total, Engine::Graphic* bubble, Engine::Graphic* triangle);
    void SetAnimator(UI::UIAnimator* animator);

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

private:
    void HandleGridHasChanged();
    void HandleRestart();
    int ComputeTotal() const;
    // A line of blockers alone never clears: it would total ten again after every sweep.
    bool LineHoldsDice() const;
    Engine::Routine ClearLine();

    Engine::Ref<UI::UIAnimator> m_animator;
    Engine::Ref<Engine::Text> m_total;
    Engine::Ref<Engine::Graphic> m_bubble;
    Engine::Ref<Engine::Graphic> m_triangle;
    float m_delayForExplosion = 0.2f;
    std::optional<BubbleColours> m_colours;
    Axis m_direction = Axis::ROW;
    Engine::Ref<GridPiece> m_firstPiece;
    int m_previousTotal = 0;

    static inline bool s_bombActive = false;
    static inline std::int64_t s_frameAnimationStarted = -1;
    static inline int s_animating = 0;
};
