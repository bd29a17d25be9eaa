/*
 * Runs the button's animated countdown as a single coroutine. Initialise stores the callback and
 * starts Run, which plays the way in, the countdown and the way out one after another through
 * PlayAndWait, then hands control to the callback. The ticking source made in OnCreated loops
 * beside it until StopTicking. Cancel drops the callback, and hiding the widget ends the sound and
 * the counting flag.
 */
#include "gameplay/WatchVideoCountdownButtonWidget.h"

#include "engine/GameObject.h"
#include "engine/NextFrame.h"
#include "engine/WaitSeconds.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "shell/AudioClips.h"
#include "shell/AudioManager.h"

#include <utility>

namespace {

// Gives the settings' time when it is above zero. A missing manager, missing settings, zero, a
// negative value or NaN all give the default of 4 seconds.
float CountdownSeconds() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    // A countdown of no time (or a negative one) would divide by zero below: the default instead.
    if (!settings || !(settings->oneMoreChanceCountdownTime > 0.0f)) {
        return WatchVideoCountdownButtonWidget::DEFAULT_COUNTDOWN_SECONDS;
    }
    return settings->oneMoreChanceCountdownTime;
}

bool SfxOn() {
    const Core::Audio::AudioManager* audio =
        Core::Audio::AudioManager::IsInitialized() ? Core::Audio::AudioManager::Instance() : nullptr;
    return audio != nullptr && audio->SFXEnabled();
}

} // namespace

void WatchVideoCountdownButtonWidget::OnCreated() {
    BaseBehaviour::OnCreated();
    auto* source = GetGameObject()->AddComponent<Engine::AudioSource>();
    source->SetClip(AudioClips::LastChanceTick().audioClip);
    // Looped, so the tick lasts as long as the countdown and ends only through StopTicking.
    source->SetLoop(true);
    m_tickingCountdownAudioSource = source;
}

void WatchVideoCountdownButtonWidget::OnDisabled() {
    // Hidden mid-countdown (a retry, leaving the screen): the routine is gone, so is the sound.
    StopTicking();
    m_countingDown = false;
    BaseBehaviour::OnDisabled();
}

void WatchVideoCountdownButtonWidget::PlayDefaultAnim() {
    if (Engine::Animator* animator = m_uiAnimator.Get();
        animator != nullptr && animator->HasState(ANIM_DEFAULT_STATE)) {
        // A cancelled countdown leaves the animator at its slowed speed, so the speed is put back
        // first.
        animator->SetSpeed(1.0f);
        animator->Play(ANIM_DEFAULT_STATE);
    }
}

// Calling it again restarts the countdown with the new callback. On an inactive widget the
// callback is stored but no routine starts, so nothing calls it.
void WatchVideoCountdownButtonWidget::Initialise(std::function<void()> callback) {
    m_callbackFinished = std::move(callback);
    if (Engine::GameObject* icon = m_videoIcon.Get()) {
        const Tarvo::SettingsHooks& hooks = Tarvo::SettingsHooks::Current();
        icon->SetActive(hooks.AdsEnabled() && !hooks.HasPurchasedNoAds() && !hooks.DoesUserHaveFreeAdTime());
    }
    // The old routine goes first, or two would drive the same animator.
    if (m_routine.IsRunning()) {
        StopRoutine(m_routine);
    }
    if (IsActiveAndEnabled()) {
        m_countingDown = true;
        m_routine = StartRoutine(Run());
    }
}

void WatchVideoCountdownButtonWidget::Cancel() {
    if (m_routine.IsRunning()) {
        StopRoutine(m_routine);
    }
    m_countingDown = false;
    m_callbackFinished = nullptr;
    StopTicking();
}

Engine::Routine WatchVideoCountdownButtonWidget::Run() {
    if (Engine::Animator* animator = m_uiAnimator.Get()) {
        animator->SetSpeed(1.0f);
    }
    co_await PlayAndWait(ANIM_BUTTON_IN, 0.0f);

    const float seconds = CountdownSeconds();
    // The countdown clip lasts one second: at this speed it lasts the settings' time.
    if (Engine::Animator* animator = m_uiAnimator.Get()) {
        // With 4 seconds the speed is 0.25, so the one-second clip takes 4 seconds.
        animator->SetSpeed(1.0f / seconds);
    }
    if (SfxOn()) {
        if (Engine::AudioSource* source = m_tickingCountdownAudioSource.Get()) {
            source->Play();
        }
    }
    co_await PlayAndWait(ANIM_COUNTDOWN, seconds);

    if (SfxOn()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot(AudioClips::LastChanceFail());
        }
    }
    // Outside the sound check, so a tick that began before effects were turned off still stops.
    StopTicking();
    if (Engine::Animator* animator = m_uiAnimator.Get()) {
        animator->SetSpeed(1.0f);
    }
    co_await PlayAndWait(ANIM_BUTTON_OUT, 0.0f);
    // Cleared before the callback, which therefore sees IsCountingDown as false.
    m_countingDown = false;
    // Taken out first: the callback may hide this widget or start another countdown.
    std::function<void()> callback = std::move(m_callbackFinished);
    m_callbackFinished = nullptr;
    if (callback) {
        callback();
    }
}

// The state is taken by value, so the coroutine keeps its own copy across the waits.
Engine::Routine WatchVideoCountdownButtonWidget::PlayAndWait(std::string state, float fallbackSeconds) {
    Engine::Animator* animator = m_uiAnimator.Get();
    if (animator == nullptr || !animator->HasState(state)) {
        if (fallbackSeconds > 0.0f) {
            co_await Engine::WaitSeconds{fallbackSeconds};
        }
        co_return;
    }
    animator->Play(state);
    // One frame passes first, so the animator can enter the state before the loop tests for it.
    co_await Engine::NextFrame{};
    // The reference is tested again each frame because the animator may go away during the wait;
    // another state taking over also ends it.
    while (m_uiAnimator && m_uiAnimator->IsInState(state) && !m_uiAnimator->IsCurrentStateComplete()) {
        co_await Engine::NextFrame{};
    }
}

void WatchVideoCountdownButtonWidget::StopTicking() {
    if (Engine::AudioSource* source = m_tickingCountdownAudioSource.Get();
        source != nullptr && source->IsPlaying()) {
        source->Stop();
    }
}
