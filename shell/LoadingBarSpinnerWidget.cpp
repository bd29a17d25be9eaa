/*
 * Drives a segmented progress bar that falls back to a ripple animation when progress stalls.
 * StartProgress shows the widget and starts the idle clock, SetProgress lights segments and
 * restarts that clock, and OnFrame compares the clock with the idle limit. Stop resets everything
 * and hides the object, leaving it ready for another StartProgress.
 */
#include "shell/LoadingBarSpinnerWidget.h"

#include "core/Date.h"
#include "engine/ui/Graphic.h"
#include "shell/UIAnimator.h"

#include <algorithm>
#include <cmath>

void LoadingBarSpinnerWidget::OnCreated() {
    BaseBehaviour::OnCreated();
    if (!m_uiAnimator) {
        m_uiAnimator = GetComponent<UI::UIAnimator>();
    }
}

void LoadingBarSpinnerWidget::StartProgress(float progress) {
    GetGameObject()->SetActive(true);
    // Stamped here as well as in SetProgress, because after a Reset a start at 0 equals the stored
    // percentage and SetProgress returns early. Without it the clock would still read 0 and the
    // ripple would start at once.
    m_lastUpdateTimeMills = Core::Utils::Date::GetEpochTimeMills();
    SetProgress(progress);
}

void LoadingBarSpinnerWidget::SetProgress(float progress) {
    // Rounded up, less a hair of tolerance so that float noise (0.07 * 100 = 7.0000005) does not
    // round a whole step up; the segments below use the same rule.
    const int percentage = static_cast<int>(std::ceil(static_cast<double>(progress) * 100.0 - 1e-4));
    // Reports that round to the same percentage do not restart the idle clock: 0.071 and 0.079
    // both give 8, so the second changes nothing and the ripple can still begin.
    if (percentage == m_previousProgressPercentage) {
        return;
    }
    m_previousProgressPercentage = percentage;
    m_lastUpdateTimeMills = Core::Utils::Date::GetEpochTimeMills();
    // Real progress ends the ripple, and clearing the flag lets OnFrame start it again after the
    // next stall.
    if (m_playingRipple) {
        m_playingRipple = false;
        PlayState(ANIM_STARTSTATE);
    }
    const int count = GetSegmentCount();
    if (count == 0) {
        return;
    }
    const double exact = static_cast<double>(progress) * count;
    // With 10 segments, 0.35 gives 3.5 and lights 4. The clamp keeps the count within the
    // container for progress below 0 or above 1.
    const int lit = std::clamp(static_cast<int>(std::ceil(exact - 1e-4)), 0, count);
    for (int i = 0; i < lit; ++i) {
        SetSegmentAlpha(i, BAR_ON_ALPHA);
    }
}

void LoadingBarSpinnerWidget::OnFrame() {
    BaseBehaviour::OnFrame();
    // The flag makes the ripple start once per stall instead of being restarted on each frame.
    if (m_playingRipple || !GetGameObject()->IsActiveInHierarchy()) {
        return;
    }
    if (Core::Utils::Date::GetEpochTimeMills() - m_lastUpdateTimeMills >= NO_RESPONSE_TIME_MILLS_TO_IDLE) {
        m_playingRipple = true;
        PlayState(ANIM_TICKRIPPLE);
    }
}

void LoadingBarSpinnerWidget::Stop() {
    Reset();
    GetGameObject()->SetActive(false);
}

void LoadingBarSpinnerWidget::Reset() {
    m_playingRipple = false;
    PlayState(ANIM_STARTSTATE);
    m_previousProgressPercentage = 0;
    m_lastUpdateTimeMills = 0;
    for (int i = 0; i < GetSegmentCount(); ++i) {
        SetSegmentAlpha(i, BAR_OFF_ALPHA);
    }
}

int LoadingBarSpinnerWidget::GetSegmentCount() const {
    Engine::GameObject* container = m_segmentsContainer.Get();
    return container != nullptr ? static_cast<int>(container->ChildCount()) : 0;
}

namespace {

// Returns null for a missing container, an index out of range or a segment without children, so
// callers need only one check.
Engine::Graphic* SegmentImage(Engine::GameObject* container, int index) {
    if (container == nullptr || index < 0 || static_cast<size_t>(index) >= container->ChildCount()) {
        return nullptr;
    }
    Engine::GameObject* segment = container->GetChild(static_cast<size_t>(index));
    if (segment->ChildCount() == 0) {
        return nullptr;
    }
    return segment->GetChild(0)->GetComponent<Engine::Graphic>();
}

} // namespace

float LoadingBarSpinnerWidget::GetSegmentAlpha(int index) const {
    Engine::Graphic* image = SegmentImage(m_segmentsContainer.Get(), index);
    return image != nullptr ? image->GetAlpha() : -1.0f;
}

void LoadingBarSpinnerWidget::SetSegmentAlpha(int index, float alpha) {
    if (Engine::Graphic* image = SegmentImage(m_segmentsContainer.Get(), index)) {
        image->SetAlpha(alpha);
    }
}

// Does nothing without an animator; the segments and the idle clock work all the same.
void LoadingBarSpinnerWidget::PlayState(const char* state) {
    if (UI::UIAnimator* animator = m_uiAnimator.Get()) {
        animator->PlayAnimation(state, nullptr, 0.0f, false);
    }
}
