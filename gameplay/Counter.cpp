/*
 * Keeps a line's total on show and runs the two ways of clearing the line, by reaching ten or by a
 * tap with the bomb armed. Each grid change makes every counter total its line again, and a total
 * of ten starts ClearLine. The counters share a count of running clears, the frame in which the
 * latest one began and the armed flag of the bomb. Each clear raises the count once and must lower
 * it once through FinishedAnimations, which then broadcasts a grid change so that the new board is
 * totalled. Configure has to supply the first cell before a total means anything.
 */
#include "gameplay/Counter.h"

#include "economy/ThemeManager.h"
#include "engine/NextFrame.h"
#include "engine/Time.h"
#include "engine/WaitSeconds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "gameplay/BoardSounds.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridPiece.h"
#include "shell/AudioClips.h"
#include "shell/AudioManager.h"
#include "shell/UIAnimator.h"

#include <string>

// Without a theme manager the colours stay unset, and the counter then shows its totals without
// tinting.
void Counter::Configure(Axis direction, GridPiece* firstPiece) {
    if (ThemeManager* themes = ThemeManager::Instance()) {
        m_colours = themes->GetBubbleColours();
    }
    m_direction = direction;
    m_firstPiece = firstPiece;
}

void Counter::OnCreated() {
    BaseBehaviour::OnCreated();
    // The count is static and outlives any one board, so a new counter clears what an earlier
    // board may have left behind.
    s_animating = 0;
    GameplayEvents::GridHasChanged.Subscribe<&Counter::HandleGridHasChanged>(this);
    GameplayEvents::Restart.Subscribe<&Counter::HandleRestart>(this);
    GameplayEvents::ActivateBomb.Subscribe<&Counter::HandleActivateBomb>(this);
}

void Counter::OnStarted() {
    BaseBehaviour::OnStarted();
    FinishedScroll();
    s_bombActive = false;
}

void Counter::OnDestroyed() {
    GameplayEvents::GridHasChanged.Unsubscribe<&Counter::HandleGridHasChanged>(this);
    GameplayEvents::Restart.Unsubscribe<&Counter::HandleRestart>(this);
    GameplayEvents::ActivateBomb.Unsubscribe<&Counter::HandleActivateBomb>(this);
    BaseBehaviour::OnDestroyed();
}

// The walk starts at the first cell, hence down from a column's top or left from a row's
// right-hand end. A counter whose cell is gone totals 0.
int Counter::ComputeTotal() const {
    const GridPiece* first = m_firstPiece.Get();
    if (first == nullptr) {
        return 0;
    }
    switch (m_direction) {
    case Axis::COLUMN:
        return first->GetTotal(GridPiece::Direction::DOWN);
    case Axis::ROW:
        return first->GetTotal(GridPiece::Direction::LEFT);
    }
    return 0;
}

bool Counter::LineHoldsDice() const {
    const GridPiece::Direction along =
        m_direction == Axis::COLUMN ? GridPiece::Direction::DOWN : GridPiece::Direction::LEFT;
    for (const GridPiece* cell = m_firstPiece.Get(); cell != nullptr; cell = cell->GetNeighbour(along)) {
        if (cell->GetDice() != nullptr) {
            return true;
        }
    }
    return false;
}

void Counter::HandleGridHasChanged() {
    // Every counter hears one broadcast in the same frame, so all lines that reach ten together clear
    // together; a change during a clear waits for the broadcast of the last sweep to end.
    if (s_animating != 0 && Engine::Time::FrameCount() != s_frameAnimationStarted) {
        return;
    }
    // Any grid change that gets this far disarms the bomb, for all counters at once.
    s_bombActive = false;
    const int total = ComputeTotal();
    if (total == TEN && !FTUE::FreezeGameplay() && LineHoldsDice() && IsActiveAndEnabled()) {
        BoardSounds::Play(AudioClips::TenMadePhase1());
        StartRoutine(ClearLine());
        s_frameAnimationStarted = Engine::Time::FrameCount();
        GameplayEvents::SendTenMadeEvent();
    }
    const auto write = [total](const Engine::Ref<Engine::Text>& text) {
        if (Engine::Text* label = text.Get()) {
            label->SetText(std::to_string(total));
        }
    };
    UI::UIAnimator* animator = m_animator.Get();
    if (total > m_previousTotal) {
        write(m_upTotal);
        if (animator != nullptr) {
            animator->PlayAnimation(ANIM_INCREMENTUP, nullptr);
        }
    } else if (total < m_previousTotal) {
        write(m_downTotal);
        if (animator != nullptr) {
            animator->PlayAnimation(ANIM_INCREMENTDOWN, nullptr);
        }
    } else if (animator != nullptr && animator->GetCurrentAnim() == ANIM_BOMBIN) {
        animator->PlayAnimation(ANIM_BUBBLEIN, nullptr);
    }
    // Stored before FinishedScroll, which writes and tints from this field and not from the local
    // total.
    m_previousTotal = total;
    FinishedScroll();
}

void Counter::SetAnimator(UI::UIAnimator* animator) {
    m_animator = animator;
}

void Counter::HandleRestart() {
    // Reset without an animation; the next grid change is compared with 0, so a line that then
    // totals 6 plays the rising one.
    m_previousTotal = 0;
    s_bombActive = false;
    FinishedScroll();
}

void Counter::SetChangeTexts(Engine::Text* upTotal, Engine::Text* downTotal) {
    m_upTotal = upTotal;
    m_downTotal = downTotal;
}

void Counter::HandleActivateBomb() {
    s_bombActive = true;
    if (UI::UIAnimator* animator = m_animator.Get()) {
        animator->PlayAnimation(ANIM_BOMBIN, nullptr);
    }
    if (m_colours) {
        // Covers the colour of the total until FinishedScroll next tints the bubble.
        Tint(m_colours->colours[BubbleColours::BOMB_ARMED]);
    }
}

void Counter::OnPointerEvent(Engine::PointerEventType type, Engine::PointerEventData& data) {
    (void)data;
    if (type == Engine::PointerEventType::CLICK) {
        OnClicked();
    }
}

void Counter::OnClicked() {
    if (!s_bombActive || s_animating != 0 || !IsActiveAndEnabled()) {
        return;
    }
    // The bomb is spent and the clear is counted before the event goes out, so listeners that ask
    // IsAnimating get true and a second tap on any counter is refused. FireBomb therefore does not
    // raise the count itself, whereas ClearLine does.
    s_bombActive = false;
    ++s_animating;
    // The turn starts and waits for this line as for any clear.
    GameplayEvents::SendTurnStartEvent();
    if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
        audio->Play(AudioClips::ContinueBombFuseLoopV01(), BoardSounds::CHANNEL);
    }
    StartRoutine(FireBomb());
}

Engine::Routine Counter::FireBomb() {
    if (UI::UIAnimator* animator = m_animator.Get()) {
        animator->PlayAnimation(ANIM_BOMBACTIVATE, nullptr);
    }
    co_await Engine::WaitSeconds{BOMB_ACTIVATE_SECONDS};
    if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
        audio->Stop(BoardSounds::CHANNEL);
    }
    BoardSounds::Play(AudioClips::ContinueBombBomb());
    // The cell is looked up after the fuse has burnt, since it may have been destroyed meanwhile.
    // Even then the clear must be ended, or the count would stay up and block every later one.
    GridPiece* first = m_firstPiece.Get();
    if (first == nullptr) {
        FinishedAnimations();
        co_return;
    }
    // One destroying sweep from the first cell outwards, with no highlight pass before it as in
    // ClearLine.
    first->PlayAnimations(m_direction == Axis::COLUMN ? GridPiece::Direction::DOWN
                                                      : GridPiece::Direction::LEFT,
                          WhenSweepEnds(), true);
}

void Counter::Tint(const Engine::ColorF& colour) {
    for (Engine::Graphic* image : {m_bubble.Get(), m_triangle.Get()}) {
        if (image != nullptr) {
            image->SetColor(colour);
        }
    }
}

void Counter::SetViews(Engine::Text* total, Engine::Graphic* bubble, Engine::Graphic* triangle) {
    m_total = total;
    m_bubble = bubble;
    m_triangle = triangle;
}

void Counter::FinishedScroll() {
    if (Engine::Text* total = m_total.Get()) {
        total->SetText(std::to_string(m_previousTotal));
    }
    if (!m_colours) {
        return;
    }
    Tint(m_colours->colours[static_cast<std::size_t>(BubbleColours::IndexForTotal(m_previousTotal))]);
}

// The callback holds a weak reference in place of this. When the counter is gone it lowers the
// count but sends no broadcast.
std::function<void()> Counter::WhenSweepEnds() {
    // A counter destroyed mid-sweep still hands its share of the count back.
    return [self = Engine::Ref<Counter>(this)] {
        if (Counter* counter = self.Get()) {
            counter->FinishedAnimations();
        } else if (s_animating > 0) {
            --s_animating;
        }
    };
}

void Counter::FinishedAnimations() {
    // The count drops before the broadcast, because the handlers ignore a change while it is above
    // zero. With two clears running, the first to end leaves 1 and its broadcast is ignored; the
    // second leaves 0 and the board is totalled.
    if (s_animating > 0) {
        --s_animating;
    }
    GameplayEvents::SendGridHasChangedEvent();
}

// Both sweeps run from the far end of the line back to the counter's cell: up a column, or
// rightwards along a row. The wait of one frame puts the first sweep after the broadcast that
// started it.
Engine::Routine Counter::ClearLine() {
    ++s_animating;
    co_await Engine::NextFrame{};
    GridPiece* first = m_firstPiece.Get();
    if (first == nullptr) {
        FinishedAnimations();
        co_return;
    }
    const bool column = m_direction == Axis::COLUMN;
    GridPiece* start = first->GetLastPiece(column ? GridPiece::Direction::DOWN : GridPiece::Direction::LEFT);
    const GridPiece::Direction sweep = column ? GridPiece::Direction::UP : GridPiece::Direction::RIGHT;
    // The highlight sweep has no callback, as the clear is counted as one and ends only with the
    // destroying sweep.
    start->PlayAnimations(sweep, nullptr, false);
    BoardSounds::Play(AudioClips::TenMadePhase2());
    co_await Engine::WaitSeconds{m_delayForExplosion};
    // Cells are looked up afresh after the pause, and a vanished line still hands back its count.
    if (GridPiece* again = m_firstPiece.Get()) {
        again->GetLastPiece(column ? GridPiece::Direction::DOWN : GridPiece::Direction::LEFT)
            ->PlayAnimations(sweep, WhenSweepEnds(), true);
    } else {
        FinishedAnimations();
    }
}
