/*
 * Chooses between the two-button offer and the countdown button each time the widget is enabled.
 * In the countdown case a short routine delays the start of the countdown, which then ends in a
 * game-over event unless StopCountdown comes first.
 */
#include "gameplay/GameOverWatchVideoWidget.h"

#include "engine/GameObject.h"
#include "engine/WaitSeconds.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/WatchVideoCountdownButtonWidget.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"

namespace {

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* target = object.Get()) {
        target->SetActive(active);
    }
}

} // namespace

bool GameOverWatchVideoWidget::IsCountdownVariant() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    // A missing manager or missing settings counts as the two-button variant.
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    return settings && settings->oneMoreChanceVariant;
}

void GameOverWatchVideoWidget::OnEnabled() {
    BaseBehaviour::OnEnabled();
    WatchVideoCountdownButtonWidget* countdown = m_watchVideoCountdownButtonWidget.Get();
    if (!IsCountdownVariant()) {
        if (countdown != nullptr) {
            countdown->GetGameObject()->SetActive(false);
        }
        SetActive(m_ContinuePlayingButton, true);
        SetActive(m_noThanksButton, true);
        return;
    }
    if (countdown != nullptr) {
        countdown->GetGameObject()->SetActive(true);
        countdown->PlayDefaultAnim();
    }
    SetActive(m_ContinuePlayingButton, false);
    SetActive(m_noThanksButton, false);
    // The handle is kept so that StopCountdown can still stop the delay.
    m_intro = StartRoutine(StartCountdown());
}

Engine::Routine GameOverWatchVideoWidget::StartCountdown() {
    co_await Engine::WaitSeconds{COUNTDOWN_BUTTON_INTRO_DELAY};
    // The button is looked up again after the wait, as it may have gone in the meantime.
    if (WatchVideoCountdownButtonWidget* countdown = m_watchVideoCountdownButtonWidget.Get()) {
        countdown->Initialise(&GameOverWatchVideoWidget::CountdownEnded);
    }
}

void GameOverWatchVideoWidget::StopCountdown() {
    // During the first 0.4 seconds the countdown has not been initialised, so cancelling the
    // button alone would let the routine start it afterwards.
    if (m_intro.IsRunning()) {
        StopRoutine(m_intro);
    }
    if (WatchVideoCountdownButtonWidget* countdown = m_watchVideoCountdownButtonWidget.Get()) {
        countdown->Cancel();
    }
}

// Static, so it can be handed over as a plain function and touches no widget state. Game-over
// handlers run before the analytics event is sent.
void GameOverWatchVideoWidget::CountdownEnded() {
    GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::VIDEO_NO_THANKS);
    Core::Analytics::Dispatcher::SendEvent(NO_THANKS_EVENT);
}
