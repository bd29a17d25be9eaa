/*
 * Keeps an interstitial loaded ahead of need and passes the SDK callbacks on to AdsProviderBase.
 * The constructor starts the first load; a closed ad or a failed display starts the next one, and
 * a failed load is tried again after a growing delay. PendingImpressionData follows the current ad
 * from the start of its load to its revenue report. The callbacks and the retry routine refer to
 * this object, so the destructor has to cut off both.
 */
#include "monetisation/MAXInterstitialsProvider.h"

#include "core/RoutineRunner.h"
#include "engine/WaitSeconds.h"
#include "monetisation/AdsProviderMAX.h"

#include <algorithm>

namespace Core::Ads {

using Sdk = Platform::MediationSdk;

MAXInterstitialsProvider::MAXInterstitialsProvider(AdsProviderMAX* owner) : m_adsProvider(owner) {
    Sdk::FullscreenListener listener;
    listener.onLoaded = [this](const std::string&, const Sdk::AdInfo& ad) {
        // A success ends the run of failures, so the next failure starts again from the shortest
        // delay.
        m_retryAttempt = 0;
        PendingImpressionData.AdLoaded(ad);
        AdsProviderBase::OnInterstitialAdReady();
    };
    listener.onLoadFailed = [this](const std::string&, const Sdk::ErrorInfo& error) {
        m_retryAttempt += 1;
        AdsProviderBase::OnInterstitialAdLoadFailed(error.message);
        // The count is raised first, so the delays are 2, 4, 8 seconds and so on. The cap on the
        // exponent stops the delay growing and keeps the shift in range.
        const double seconds = static_cast<double>(1 << std::min(m_retryAttempt, MAX_RETRY_EXPONENT));
        if (Utils::RoutineRunner* runner = Utils::RoutineRunner::Instance()) {
            runner->Run(RetryLoad(m_alive, this, seconds));
        }
    };
    listener.onDisplayed = [](const std::string&, const Sdk::AdInfo&) {
        AdsProviderBase::OnInterstitialAdOpened();
        AdsProviderBase::OnInterstitialAdShowSucceeded();
    };
    listener.onDisplayFailed = [this](const std::string&, const Sdk::ErrorInfo& error, const Sdk::AdInfo&) {
        AdsProviderBase::OnInterstitialAdShowFailed(error.message);
        NewPendingRecordAndLoad();
    };
    listener.onClicked = [](const std::string&, const Sdk::AdInfo&) {
        AdsProviderBase::OnInterstitialAdClicked();
    };
    listener.onHidden = [this](const std::string& adUnit, const Sdk::AdInfo&) {
        AdsProviderBase::OnInterstitialAdClosed(adUnit);
        NewPendingRecordAndLoad();
    };
    listener.onRevenuePaid = [this](const std::string&, const Sdk::AdInfo&) {
        // Sends the record filled in onLoaded, which stays in place until the ad is hidden or
        // fails to show.
        m_adsProvider->SendCustomImpressionData(PendingImpressionData);
    };
    Sdk::SetInterstitialListener(std::move(listener));
    Load();
}

MAXInterstitialsProvider::~MAXInterstitialsProvider() {
    *m_alive = false;
    // Clears the callbacks that captured this; a retry still waiting is stopped by the alive flag
    // instead.
    Sdk::SetInterstitialListener({});
}

void MAXInterstitialsProvider::Load() {
    PendingImpressionData.StartLoading();
    Sdk::LoadInterstitial(AdsProviderMAX::INTERSTITIAL_AD_UNIT_ID);
}

bool MAXInterstitialsProvider::IsReady() const {
    return Sdk::IsInterstitialReady(AdsProviderMAX::INTERSTITIAL_AD_UNIT_ID);
}

void MAXInterstitialsProvider::Show(const std::string& location) {
    // Asked even when nothing is loaded: the SDK then reports display failed and the pending
    // interstitial's caller is told, instead of waiting for a close that never comes.
    Sdk::ShowInterstitial(AdsProviderMAX::INTERSTITIAL_AD_UNIT_ID, location);
}

// The record is replaced before Load, because Load stamps the new start time on it.
void MAXInterstitialsProvider::NewPendingRecordAndLoad() {
    PendingImpressionData = MAXImpressionDataWrapper();
    Load();
}

// The object may be gone when the wait ends, so self must not be touched until the flag is found
// alive. The weak pointer lets the routine check this without keeping the flag in existence.
Engine::Routine MAXInterstitialsProvider::RetryLoad(std::weak_ptr<bool> alive, MAXInterstitialsProvider* self,
                                                    double seconds) {
    co_await Engine::WaitSeconds{seconds};
    if (const auto live = alive.lock(); live && *live) {
        self->Load();
    }
}

} // namespace Core::Ads
