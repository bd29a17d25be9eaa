/*
 * Keeps one rewarded video on order and turns the SDK's callbacks into AdsProviderBase events. The
 * constructor registers the listener and starts the first load. Show clears what the previous
 * video left behind; the reward and hide callbacks then meet in two flags, and whichever comes
 * second settles the ending. An ending, like a failed display, swaps in a fresh impression record
 * and starts the next load before any ending event goes out. Delayed work runs as routines that
 * check a shared alive flag before touching the provider.
 */
#include "monetisation/MAXRewardVideosProvider.h"

#include "core/RoutineRunner.h"
#include "engine/WaitSeconds.h"
#include "monetisation/AdsProviderMAX.h"
#include "monetisation/MAXInterstitialsProvider.h"

#include <algorithm>

namespace Core::Ads {

using Sdk = Platform::MediationSdk;

MAXRewardVideosProvider::MAXRewardVideosProvider(AdsProviderMAX* owner) : m_adsProvider(owner) {
    Sdk::FullscreenListener listener;
    listener.onLoaded = [this](const std::string&, const Sdk::AdInfo& ad) {
        m_retryAttempt = 0;
        PendingImpressionData.AdLoaded(ad);
        // Screens that offer a video follow this rather than asking again.
        AdsProviderBase::OnRewardedVideoAvailabilityChanged(true);
    };
    listener.onLoadFailed = [this](const std::string&, const Sdk::ErrorInfo&) {
        m_retryAttempt += 1;
        // The wait doubles with each failure in a row and stops growing at the sixth: the first
        // gives 1 << 1 = 2 seconds, the third 8, the sixth and later ones 64. A successful load
        // sets the count back to zero.
        const double seconds =
            static_cast<double>(1 << std::min(m_retryAttempt, MAXInterstitialsProvider::MAX_RETRY_EXPONENT));
        if (Utils::RoutineRunner* runner = Utils::RoutineRunner::Instance()) {
            runner->Run(RetryLoad(m_alive, this, seconds));
        }
    };
    listener.onDisplayed = [](const std::string&, const Sdk::AdInfo&) {
        AdsProviderBase::OnRewardedVideoAdStarted();
    };
    listener.onDisplayFailed = [this](const std::string&, const Sdk::ErrorInfo& error, const Sdk::AdInfo&) {
        AdsProviderBase::OnRewardedVideoAdShowFailed(error.code, error.message);
        NewPendingRecordAndLoad();
    };
    listener.onClicked = [](const std::string& adUnit, const Sdk::AdInfo&) {
        AdsProviderBase::OnRewardedVideoAdClicked(AdPlacement(adUnit, "", 0));
    };
    listener.onReceivedReward = [this](const std::string&, const Sdk::Reward&, const Sdk::AdInfo&) {
        OnReceivedReward();
    };
    listener.onHidden = [this](const std::string&, const Sdk::AdInfo&) { OnHidden(); };
    listener.onRevenuePaid = [this](const std::string&, const Sdk::AdInfo&) {
        m_adsProvider->SendCustomImpressionData(PendingImpressionData);
    };
    // Registered before the first Load, so that its answer finds a listener.
    Sdk::SetRewardedListener(std::move(listener));
    Load();
}

MAXRewardVideosProvider::~MAXRewardVideosProvider() {
    *m_alive = false;
    // The listener's lambdas hold a bare this, so they must leave the SDK before the object goes.
    Sdk::SetRewardedListener({});
}

void MAXRewardVideosProvider::Load() {
    PendingImpressionData.StartLoading();
    Sdk::LoadRewardedAd(AdsProviderMAX::REWARDED_AD_UNIT_ID);
}

bool MAXRewardVideosProvider::IsAvailable() const {
    return Sdk::IsRewardedAdReady(AdsProviderMAX::REWARDED_AD_UNIT_ID);
}

void MAXRewardVideosProvider::Show(const std::string& location) {
    // A reward that came after the last video's wait had ended must not finish this one at once.
    StopSkipWait();
    m_isAdRewarded = false;
    m_isAdClosed = false;
    if (IsAvailable()) {
        AdsProviderBase::OnRewardedVideoAvailabilityChanged(false);
    }
    // Asked even when nothing is loaded: the SDK then reports display failed, so the caller hears
    // Failed instead of waiting for an ending that never comes.
    Sdk::ShowRewardedAd(AdsProviderMAX::REWARDED_AD_UNIT_ID, location);
}

void MAXRewardVideosProvider::OnReceivedReward() {
    m_isAdRewarded = true;
    // While the video is still open, the flag simply waits for OnHidden. If the wait has already
    // run out, the video has ended as skipped, and a late reward raises no second ending.
    if (m_isAdClosed && m_skipAdCoroutine.IsRunning()) {
        StopSkipWait();
        FinishAsWatched();
    }
}

void MAXRewardVideosProvider::OnHidden() {
    m_isAdClosed = true;
    if (m_isAdRewarded) {
        FinishAsWatched();
        return;
    }
    if (Utils::RoutineRunner* runner = Utils::RoutineRunner::Instance()) {
        // The handle is kept so that a reward arriving within the wait can stop it.
        m_skipAdCoroutine = runner->Run(SkipWait(m_alive, this));
    }
}

void MAXRewardVideosProvider::FinishAsWatched() {
    // State is settled before the events go out, so a handler that calls Show from one of them
    // does not have its new flags overwritten afterwards.
    m_isAdRewarded = false;
    m_isAdClosed = false;
    m_skipAdCoroutine = {};
    NewPendingRecordAndLoad();
    AdsProviderBase::OnRewardedVideoAdRewarded(AdPlacement("", "", 0));
    AdsProviderBase::OnRewardedVideoAdClosed();
}

void MAXRewardVideosProvider::FinishSkipped() {
    m_isAdRewarded = false;
    m_isAdClosed = false;
    // Called from the wait routine itself, so the handle is dropped without a Stop.
    m_skipAdCoroutine = {};
    NewPendingRecordAndLoad();
    AdsProviderBase::OnRewardedVideoAdClosed();
}

void MAXRewardVideosProvider::StopSkipWait() {
    if (m_skipAdCoroutine.IsRunning()) {
        if (Utils::RoutineRunner* runner = Utils::RoutineRunner::Instance()) {
            runner->Stop(m_skipAdCoroutine);
        }
    }
    m_skipAdCoroutine = {};
}

void MAXRewardVideosProvider::NewPendingRecordAndLoad() {
    PendingImpressionData = MAXImpressionDataWrapper();
    Load();
}

Engine::Routine MAXRewardVideosProvider::RetryLoad(std::weak_ptr<bool> alive, MAXRewardVideosProvider* self,
                                                   double seconds) {
    co_await Engine::WaitSeconds{seconds};
    // The provider may be gone after the wait; the lock then fails and self must not be touched.
    if (const auto live = alive.lock(); live && *live) {
        self->Load();
    }
}

Engine::Routine MAXRewardVideosProvider::SkipWait(std::weak_ptr<bool> alive, MAXRewardVideosProvider* self) {
    co_await Engine::WaitSeconds{AD_REWARD_MAX_WAIT_TIME};
    if (const auto live = alive.lock(); live && *live) {
        self->FinishSkipped();
    }
}

} // namespace Core::Ads
