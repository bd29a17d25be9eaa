/*
 * Runs the coin shop from opening to closing and pays for a watched video. Init sets the title,
 * the video row and the balance, which CurrencyUpdated then keeps current. A press on the video
 * button starts the video, and its result comes back to HandleVideoResult, where only a finished
 * one records the coins, tells the opener through m_callback and closes the popup. m_videoShowing
 * spans the time between the two, so only one video is pending.
 */
#include "economy/PopupCoinShop.h"

#include "economy/CoinAccount.h"
#include "economy/CoinWidget.h"
#include "economy/CurrencyEvents.h"
#include "economy/EconomyAnalytics.h"
#include "economy/RewardedVideos.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioChannels.h"
#include "shell/AudioClips.h"
#include "shell/AudioManager.h"
#include "shell/PopupNoConnection.h"
#include "shell/TextManager.h"

namespace {
using IntHandler = Core::Events::Delegate<int>;

void PlayClip(const Core::Audio::AudioClipReference& clip) {
    if (Core::Audio::AudioManager::IsInitialized()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot(clip, AudioChannels::CHANNEL_SFX, 1.0f);
        }
    }
}
} // namespace

void PopupCoinShop::OnCreated() {
    PopupBase::OnCreated();
    Core::Events::CurrencyEvents::CurrencyUpdated.Subscribe(
        IntHandler::Bind<&PopupCoinShop::HandleCurrencyUpdated>(this));
}

void PopupCoinShop::OnDestroyed() {
    Core::Events::CurrencyEvents::CurrencyUpdated.Unsubscribe(
        IntHandler::Bind<&PopupCoinShop::HandleCurrencyUpdated>(this));
    PopupBase::OnDestroyed();
}

void PopupCoinShop::Init(State state, const std::string& locationOrCause) {
    using Core::Localisation::TextManager;
    m_state = state;
    SetLabelText(m_titleText.Get(),
                 TextManager::Get(state == State::SHOP ? "CoinShop.TitleShop" : "CoinShop.OutOfCoins"));
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    if (settings && settings->coinShop) {
        // Fixed here for the label, the grant and the analytics alike, so the amount paid is the
        // amount shown.
        m_coinsToAwardFromVideo = settings->softCurrencySettings
                                      ? settings->softCurrencySettings->freeCoinsForVideo
                                      : BUILT_IN_FREE_COINS_FOR_VIDEO;
        if (Engine::GameObject* row = m_watchVideoObject.Get()) {
            row->SetActive(RewardedVideos::CanShow(RewardedVideos::LOCATION_WATCH_VIDEO_FOR_COINS) &&
                           settings->coinShop->showWatchVideoForCoins);
        }
        SetLabelText(m_watchVideoCoinsRewardText.Get(),
                     "+" + CoinWidget::FormatNumber(m_coinsToAwardFromVideo, 4));
    }
    // Shows the balance at once instead of waiting for the next CurrencyUpdated.
    HandleCurrencyUpdated(CoinAccount::Balance());
    if (state == State::SHOP) {
        EconomyAnalytics::SendEvent("balance_pressed", {{"location", locationOrCause}});
    } else {
        EconomyAnalytics::SendEvent("out_of_coins_popup", {{"cause", locationOrCause}});
    }
}

void PopupCoinShop::HandleCurrencyUpdated(int newTotal) {
    // A negative total is shown as 0.
    SetLabelText(m_currentCoinTotal.Get(), std::to_string(std::max(newTotal, 0)));
}

void PopupCoinShop::OnWatchVideoPressed() {
    PlayClip(AudioClips::ButtonPositive());
    // Availability is checked again because it may have changed since Init showed the row.
    if (IsClosing() || m_videoShowing ||
        !RewardedVideos::CanShow(RewardedVideos::LOCATION_WATCH_VIDEO_FOR_COINS)) {
        return;
    }
    m_videoShowing = true;
    // The popup may be gone before the video ends; the result is then dropped.
    Engine::Ref<PopupCoinShop> self(this);
    RewardedVideos::Show(
        [self](RewardedVideos::VideoResult result) {
            if (PopupCoinShop* popup = self.Get()) {
                popup->HandleVideoResult(static_cast<int>(result));
            }
        },
        RewardedVideos::LOCATION_WATCH_VIDEO_FOR_COINS);
    // Counts videos asked for, whatever their result.
    EconomyAnalytics::SendEvent(
        "watch_video_for_coins",
        {{"location", std::string(m_state == State::SHOP ? "coin_shop" : "out_of_coins_popup")},
         {"amount", static_cast<std::int64_t>(m_coinsToAwardFromVideo)}});
}

void PopupCoinShop::HandleVideoResult(int result) {
    // Released for every result, so after a failed or abandoned video the player can press again.
    m_videoShowing = false;
    if (IsClosing()) {
        return;
    }
    if (result == static_cast<int>(RewardedVideos::VideoResult::FailedNoInternet)) {
        Core::Utils::PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
        return;
    }
    if (result != static_cast<int>(RewardedVideos::VideoResult::Finished)) {
        return;
    }
    PlayClip(AudioClips::CoinReceived());
    // The coins are recorded before the callback, so the opener hears WATCHED_AD after the grant.
    CoinAccount::Record(m_coinsToAwardFromVideo, VIDEO_REWARD_DESCRIPTION);
    if (m_callback) {
        m_callback(WATCHED_AD);
    }
    Close();
}

void PopupCoinShop::OnClosePressed() {
    // A press during closing is ignored, so the opener does not get CLOSED after WATCHED_AD or
    // twice.
    if (IsClosing()) {
        return;
    }
    PlayClip(AudioClips::ButtonNegative());
    if (m_callback) {
        m_callback(CLOSED);
    }
    Close();
}
