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
#include "shell/UIAnimator.h"

#include <string>

void Counter::Configure(Axis direction, GridPiece* firstPiece) {
    if (ThemeManager* themes = ThemeManager::Instance()) {
        m_colours = themes->GetBubbleColours();
    }
    m_direction = direction;
    m_firstPiece = firstPiece;
}

void Counter::OnCreated() {
    BaseBehaviour::OnCreated();
    s_animating = 0;
    GameplayEvents::GridHasChanged.Subscribe<&Counter::HandleGridHasChanged>(this);
    GameplayEvents::Restart.Subscribe<&Counter::HandleRestart>(this);
}

void Counter::OnStarted() {
    BaseBehaviour::OnStarted();
    FinishedScroll();
    s_bombActive = false;
}

void Counter::OnDestroyed() {
    GameplayEvents::GridHasChanged.Unsubscribe<&Counter::HandleGridHasChanged>(this);
    GameplayEvents::Restart.Unsubscribe<&Counter::HandleRestart>(this);
    BaseBehaviour::OnDestroyed();
}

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
    s_bombActive = false;
    const int total = ComputeTotal();
    if (total == TEN && !FTUE::FreezeGameplay() && LineHoldsDice() && IsActiveAndEnabled()) {
        BoardSounds::Play(AudioClips::TenMadePhase1());
        StartRoutine(ClearLine());
        s_frameAnimationStarted = Engine::Time::FrameCount();
        GameplayEvents::SendTenMadeEvent();
    }
    if (UI::UIAnimator* animator = m_animator.Get(); animator != nullptr && total != m_previousTotal) {
        animator->PlayAnimation(total > m_previousTotal ? ANIM_INCREMENTUP : ANIM_INCREMENTDOWN, nullptr);
    }
    m_previousTotal = total;
    FinishedScroll();
}

void Counter::SetAnimator(UI::UIAnimator* animator) {
    m_animator = animator;
}

void Counter::HandleRestart() {
    m_previousTotal = 0;
    s_bombActive = false;
    FinishedScroll();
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
    const Engine::ColorF& colour =
        m_colours->colours[static_cast<std::size_t>(BubbleColours::IndexForTotal(m_previousTotal))];
    for (Engine::Graphic* image : {m_bubble.Get(), m_triangle.Get()}) {
        if (image != nullptr) {
            image->SetColor(colour);
        }
    }
}

void Counter::FinishedAnimations() {
    if (s_animating > 0) {
        --s_animating;
    }
    GameplayEvents::SendGridHasChangedEvent();
}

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
    start->PlayAnimations(sweep, nullptr, false);
    BoardSounds::Play(AudioClips::TenMadePhase2());
    co_await Engine::WaitSeconds{m_delayForExplosion};
    if (GridPiece* again = m_firstPiece.Get()) {
        Engine::Ref<Counter> self = this;
        again->GetLastPiece(column ? GridPiece::Direction::DOWN : GridPiece::Direction::LEFT)
            ->PlayAnimations(
                sweep,
                [self] {
                    if (Counter* counter = self.Get()) {
                        counter->FinishedAnimations();
                    } else if (s_animating > 0) {
                        --s_animating;
                    }
                },
                true);
    } else {
        FinishedAnimations();
    }
}
