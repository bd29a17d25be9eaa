/*
 * Keeps the video button in step with ad availability and turns a finished video into one life.
 * The availability subscription lasts from OnCreated to OnDestroyed, and OnStarted sets the
 * button's first state. A press on the button leads through RewardedVideos to HandleVideoResult,
 * while OnClosePressed is the way out without a life. Both exits answer the callback before
 * closing.
 */
#include "economy/PopupNoLives.h"

#include "economy/EconomyAnalytics.h"
#include "economy/LivesManager.h"
#include "economy/RewardedVideos.h"
#include "shell/AudioChannels.h"
#include "shell/AudioClips.h"
#include "shell/AudioManager.h"

namespace {
using AvailabilityHandler = Core::Events::Delegate<bool>;

void PlayClip(const Core::Audio::AudioClipReference& clip) {
    if (Core::Audio::AudioManager::IsInitialized()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot(clip, AudioChannels::CHANNEL_SFX, 1.0f);
        }
    }
}

bool VideoForLivesEnabled() {
    return LivesManager::GetLivesSettings()->videoForLivesEnabled;
}

std::int64_t TimeToNextLife() {
    LivesManager* lives = LivesManager::Instance();
    return lives != nullptr ? lives->GetTimeMillUntilNextLife() : 0;
}
} // namespace

void PopupNoLives::OnCreated() {
    PopupBase::OnCreated();
    RewardedVideos::AvailabilityChanged.Subscribe(
        AvailabilityHandler::Bind<&PopupNoLives::HandleAvailabilityChanged>(this));
}

void PopupNoLives::OnStarted() {
    PopupBase::OnStarted();
    // The event reports later changes, so the current state has to be asked for once here.
    HandleAvailabilityChanged(RewardedVideos::CanShow(RewardedVideos::LOCATION_POPUP_NO_LIVES));
}

void PopupNoLives::OnDestroyed() {
    // Binds the same method and object as in OnCreated so that the subscription is matched; left
    // in place, it would refer to a destroyed popup.
    RewardedVideos::AvailabilityChanged.Unsubscribe(
        AvailabilityHandler::Bind<&PopupNoLives::HandleAvailabilityChanged>(this));
    PopupBase::OnDestroyed();
}

void PopupNoLives::HandleAvailabilityChanged(bool available) {
    if (Engine::GameObject* button = m_watchVideoButton.Get()) {
        button->SetActive(available && VideoForLivesEnabled());
    }
}

void PopupNoLives::OnWatchVideoPressed() {
    // The flag stops a second press from requesting another video while the first has not answered
    // yet.
    if (IsClosing() || m_videoShowing) {
        return;
    }
    PlayClip(AudioClips::ButtonPositive());
    m_videoShowing = true;
    // The video can answer after the popup is gone, so the callback holds a reference it can test
    // instead of a bare this.
    Engine::Ref<PopupNoLives> self(this);
    RewardedVideos::Show(
        [self](RewardedVideos::VideoResult result) {
            if (PopupNoLives* popup = self.Get()) {
                popup->HandleVideoResult(static_cast<int>(result));
            }
        },
        RewardedVideos::LOCATION_POPUP_NO_LIVES);
}

void PopupNoLives::HandleVideoResult(int result) {
    // Cleared for every result, so after an unfinished video the popup stays open and the button
    // works again.
    m_videoShowing = false;
    if (result != static_cast<int>(RewardedVideos::VideoResult::Finished) || IsClosing()) {
        return;
    }
    LivesManager* lives = LivesManager::Instance();
    if (lives != nullptr) {
        lives->AddLife(1);
    }
    if (m_callback) {
        m_callback(CLOSED_FROM_AD);
    }
    Close();
    if (lives != nullptr) {
        lives->CancelLifeReplishNotification();
    }
    // The time is read after the life was added, so it describes the wait that remains with that
    // life counted.
    EconomyAnalytics::SendEvent("watched_reward_ad_for_life", {{"time", TimeToNextLife()}});
}

void PopupNoLives::OnClosePressed() {
    if (IsClosing()) {
        return;
    }
    EconomyAnalytics::SendEvent("out_of_lives_popup_dismissed", {{"time", TimeToNextLife()}});
    if (m_callback) {
        m_callback(CLOSED);
    }
    Close();
}
