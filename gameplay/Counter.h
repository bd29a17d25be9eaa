#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerEventHandler.h"
#include "gameplay/BubbleColours.h"

#include <cstdint>
#include <functional>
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
class Counter : public Core::Utils::BaseBehaviour, public Engine::PointerEventHandler {
public:
    enum class Axis { ROW = 0, COLUMN = 1 };

    static constexpr const char* ANIM_INCREMENTUP = "IncrementUp";
    static constexpr const char* ANIM_INCREMENTDOWN = "IncrementDown";
    static constexpr const char* ANIM_TENMADE = "TenMade";
    static constexpr const char* ANIM_BUBBLEIN = "BubbleIn";
    static constexpr const char* ANIM_BOMBIN = "BombIn";
    static constexpr const char* ANIM_BOMBACTIVATE = "BombActivate";
    static constexpr int TEN = 10;
    // The fuse of the line bomb before it goes off.
    static constexpr float BOMB_ACTIVATE_SECONDS = 0.6f;

    // firstPiece is the cell the counter sits on: the top cell of its column, the right-hand cell of
    // its row.
    void Configure(Axis direction, GridPiece* firstPiece);

    // Clears and bomb sweeps are under way.
    static bool IsAnimating() { return s_animating != 0; }
    static bool IsBombAnimating() { return s_bombActive; }

    void FinishedScroll();
    // The tap: fires the armed line bomb along this counter's line, unless a clear runs.
    void OnClicked();
    bool HandlesPointerEvent(Engine::PointerEventType type) const override {
        return type == Engine::PointerEventType::CLICK;
    }
    void OnPointerEvent(Engine::PointerEventType type, Engine::PointerEventData& data) override;
    // One clear or bomb sweep has ended.
    void FinishedAnimations();

    // The total the counter shows.
    int GetPreviousTotal() const { return m_previousTotal; }
    Axis GetDirection() const { return m_direction; }
    void SetDelayForExplosion(float seconds) { m_delayForExplosion = seconds; }
    // Template wiring: the shown total and the two images tinted by it.
    void SetViews(Engine::Text* total, Engine::Graphic* bubble, Engine::Graphic* triangle);
    void SetAnimator(UI::UIAnimator* animator);
    // The new total as the rising and the falling change animations show it.
    void SetChangeTexts(Engine::Text* upTotal, Engine::Text* downTotal);

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

private:
    void HandleGridHasChanged();
    void HandleRestart();
    void HandleActivateBomb();
    Engine::Routine FireBomb();
    void Tint(const Engine::ColorF& colour);
    int ComputeTotal() const;
    // A line of blockers alone never clears: it would total ten again after every sweep.
    bool LineHoldsDice() const;
    Engine::Routine ClearLine();
    // What a sweep calls as it ends.
    std::function<void()> WhenSweepEnds();

    Engine::Ref<UI::UIAnimator> m_animator;
    Engine::Ref<Engine::Text> m_total;
    Engine::Ref<Engine::Text> m_upTotal;
    Engine::Ref<Engine::Text> m_downTotal;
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
