/*
 * Drives the replay button with two animators, one for the button and one for its countdown. Show
 * starts the entrance, an animation event starts the countdown, and its completion leads to Hide,
 * which also puts the timer animator back in its start state. m_shown makes a repeated Show or
 * Hide do nothing.
 */
#include "monetisation/EveryplayReplayButtonWidget.h"

#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"

namespace {

void Play(const Engine::Ref<Engine::Animator>& animator, const char* state) {
    if (Engine::Animator* target = animator.Get()) {
        target->Play(state);
    }
}

float RemoveReplayButtonTime() {
    if (DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance()) {
        if (const auto settings = manager->GetGameSettings(); settings && settings->everyplaySettings) {
            return settings->everyplaySettings->removeReplayButtonTime;
        }
    }
    return 5.0f;
}

} // namespace

void EveryplayReplayButtonWidget::Show() {
    if (m_shown) {
        return;
    }
    m_shown = true;
    Play(m_animatorMain, ANIM_REPLAYBONUSIN);
}

void EveryplayReplayButtonWidget::Hide() {
    if (!m_shown) {
        return;
    }
    m_shown = false;
    Play(m_animatorMain, ANIM_REPLAYBONUSOUT);
    Play(m_animatorTimer, ANIM_REPLAYBONUSTIMERSTART);
}

void EveryplayReplayButtonWidget::AnimEventTriggerTimerCountdown() {
    Engine::Animator* timer = m_animatorTimer.Get();
    if (timer == nullptr) {
        return;
    }
    const float seconds = RemoveReplayButtonTime();
    // A time of zero or less would make the countdown endless; it ends at once instead.
    if (seconds <= 0.f) {
        FinishedTimerCountdown();
        return;
    }
    // Speed is the inverse of the wanted time: for the default 5 seconds it is 0.2, at which a
    // one-second clip lasts 5 seconds.
    timer->SetSpeed(1.0f / seconds);
    Engine::Ref<EveryplayReplayButtonWidget> self(this);
    timer->SetCompletedHandler([self](const std::string& state) {
        // Hide plays another state on this same animator, so the name is checked and only the
        // countdown's own end counts. The Ref covers a widget destroyed before then.
        if (state == ANIM_REPLAYBONUSTIMER) {
            if (EveryplayReplayButtonWidget* widget = self.Get()) {
                widget->FinishedTimerCountdown();
            }
        }
    });
    timer->Play(ANIM_REPLAYBONUSTIMER);
}

void EveryplayReplayButtonWidget::FinishedTimerCountdown() {
    if (m_shown) {
        Hide();
    }
}
