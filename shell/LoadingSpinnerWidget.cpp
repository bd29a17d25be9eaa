/*
 * Counts outstanding requests and shows a spinner while the count is above zero. The first
 * RequestSent activates the object and either shows the contents at once or hides them until
 * OnFrame has run out the delay. RequestReceived counts down and calls RemoveSpinner at exactly
 * zero, which hides the object directly or through a fade routine. m_requestSent means waiting for
 * the delay and m_active means shown; both are false when idle.
 */
#include "shell/LoadingSpinnerWidget.h"

#include "core/TimeScaleIndependentAnimation.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "shell/UIAnimator.h"

#include <algorithm>

namespace UI {

void LoadingSpinnerWidget::OnCreated() {
    BaseBehaviour::OnCreated();
    if (!m_uiAnimator) {
        m_uiAnimator = GetComponent<UIAnimator>();
    }
    if (!m_independentScaleAnimation) {
        m_independentScaleAnimation = GetComponent<TimeScaleIndependentAnimation>();
    }
    // The authored opacity is kept because a fade leaves the background at 0, and the next show
    // has to restore it.
    if (Engine::Graphic* background = m_background.Get()) {
        m_initialAlpha = background->GetAlpha();
    }
    GetGameObject()->SetActive(false);
}

void LoadingSpinnerWidget::RequestSent(int numRequestsSent) {
    m_numRequests += numRequestsSent;
    // While the spinner is waiting or shown, further requests only raise the count, so they
    // neither restart the delay nor replay the animation.
    if (m_numRequests <= 0 || m_active || m_requestSent) {
        return;
    }
    // A show that comes during the fade-out wins: the fade would otherwise hide it at its end.
    if (m_fadeRoutine.IsRunning()) {
        StopRoutine(m_fadeRoutine);
        m_fadeRoutine = {};
    }
    GetGameObject()->SetActive(true);
    SetBackgroundAlpha(m_initialAlpha);
    if (GetGameObject()->IsActiveInHierarchy()) {
        PlayTickRipple();
    }
    // The object itself is already active, with just its contents hidden, so that OnFrame can
    // advance the timer.
    if (m_delayShowBy > 0.0f) {
        ShowContents(false);
        m_requestSent = true;
        m_timer = 0.0f;
    } else {
        ShowContents(true);
        m_active = true;
    }
}

// A forced answer can arrive before its request: the count goes from 0 to -1, and the later
// RequestSent brings it back to 0 without showing anything.
bool LoadingSpinnerWidget::RequestReceived(bool forceNegativeValues) {
    if (m_numRequests <= 0 && !forceNegativeValues) {
        return m_numRequests == 0;
    }
    --m_numRequests;
    if (m_numRequests == 0) {
        RemoveSpinner();
    }
    return m_numRequests == 0;
}

void LoadingSpinnerWidget::RemoveSpinner(bool fade) {
    (void)fade; // the template decides
    m_requestSent = false;
    m_active = false;
    m_timer = 0.0f;
    m_numRequests = 0;
    // The fade needs an active, enabled object to run on; otherwise the widget is hidden at once.
    // A fade already under way is left to finish rather than started twice.
    if (m_backgroundFadeOut && IsActiveAndEnabled()) {
        if (!m_fadeRoutine.IsRunning()) {
            m_fadeRoutine = StartRoutine(FadeOutBackground());
        }
        return;
    }
    GetGameObject()->SetActive(false);
}

void LoadingSpinnerWidget::Clear() {
    m_numRequests = 0;
    RemoveSpinner();
}

void LoadingSpinnerWidget::OnFrame() {
    BaseBehaviour::OnFrame();
    if (!m_requestSent) {
        return;
    }
    m_timer += Engine::Time::DeltaTime();
    // m_requestSent is cleared on showing, which stops the timer, so GetTimeActive then keeps the
    // delay that was measured.
    if (m_timer > m_delayShowBy) {
        ShowContents(true);
        m_requestSent = false;
        m_active = true;
    }
}

void LoadingSpinnerWidget::PlayTickRipple() {
    if (UIAnimator* animator = m_uiAnimator.Get()) {
        // The UIAnimator takes precedence; the time-scale-independent player is used only when
        // there is none.
        animator->PlayAnimation(ANIM_TICKRIPPLE, nullptr, 0.0f, false);
    } else if (TimeScaleIndependentAnimation* animation = m_independentScaleAnimation.Get()) {
        animation->Play(ANIM_TICKRIPPLE, nullptr);
    }
}

void LoadingSpinnerWidget::ShowContents(bool show) {
    if (Engine::Graphic* background = m_background.Get()) {
        background->SetEnabled(show);
    }
    if (Engine::GameObject* spinner = m_spinner.Get()) {
        spinner->SetActive(show);
    }
}

void LoadingSpinnerWidget::SetBackgroundAlpha(float alpha) {
    if (Engine::Graphic* background = m_background.Get()) {
        background->SetAlpha(alpha);
    }
}

Engine::Routine LoadingSpinnerWidget::FadeOutBackground() {
    float t = m_backgroundFadeOutTime;
    // A fade time of zero or less skips the loop, so the division never sees zero. With 0.2
    // seconds and frames of 0.05, the first step sets the alpha to about 0.75.
    while (t > 0.0f) {
        t -= Engine::Time::DeltaTime();
        SetBackgroundAlpha(std::max(0.0f, t / m_backgroundFadeOutTime));
        co_await Engine::NextFrame{};
    }
    SetBackgroundAlpha(0.0f);
    // Comes last, once the background is fully transparent; a RequestSent during the fade stops
    // the routine before it gets here.
    GetGameObject()->SetActive(false);
}

} // namespace UI
