/*
 * Drives one banner unit and passes its SDK callbacks on to AdsProviderBase. The constructor sets
 * the listener before it creates the banner, so no early callback is missed; after that Load and
 * Hide only change visibility. The callbacks capture this, so the destructor must replace the
 * listener with an empty one.
 */
#include "monetisation/MAXBannersProvider.h"

#include "engine/render/Color.h"
#include "monetisation/AdsProviderMAX.h"
#include "monetisation/MAXImpressionDataWrapper.h"

namespace Core::Ads {

using Sdk = Platform::MediationSdk;

MAXBannersProvider::MAXBannersProvider(AdsProviderMAX* owner) : m_adsProvider(owner) {
    Sdk::BannerListener listener;
    listener.onLoaded = [this](const std::string&, const Sdk::AdInfo&) {
        m_lastLoadFailed = false;
        AdsProviderBase::OnBannerAdLoaded();
    };
    listener.onLoadFailed = [this](const std::string&, const Sdk::ErrorInfo& error) {
        // Stays set until a load succeeds, so each Load in between hides the banner before showing
        // it.
        m_lastLoadFailed = true;
        AdsProviderBase::OnBannerAdLoadFailed(error.message);
    };
    listener.onClicked = [](const std::string&, const Sdk::AdInfo&) { AdsProviderBase::OnBannerAdClicked(); };
    // A paid impression is reported as presented and dismissed back to back. The record is made
    // and completed on the spot, so its two load times are nearly equal and say nothing about how
    // long the banner took to load.
    listener.onRevenuePaid = [this](const std::string&, const Sdk::AdInfo& ad) {
        AdsProviderBase::OnBannerAdScreenPresented();
        AdsProviderBase::OnBannerAdScreenDismissed();
        MAXImpressionDataWrapper record;
        record.StartLoading();
        record.AdLoaded(ad);
        m_adsProvider->SendCustomImpressionData(record);
    };
    Sdk::SetBannerListener(std::move(listener));
    Sdk::CreateBanner(AdsProviderMAX::BANNER_AD_UNIT_ID, m_bannerPosition);
    Sdk::SetBannerBackgroundColor(AdsProviderMAX::BANNER_AD_UNIT_ID, Engine::Color::FromRgba(0x000000FF));
}

MAXBannersProvider::~MAXBannersProvider() {
    Sdk::SetBannerListener({});
}

void MAXBannersProvider::Load() {
    // The stand-in loads a banner again only when it goes from hidden to shown; the manager's retry
    // after a failed load must reach it.
    if (m_lastLoadFailed) {
        Sdk::HideBanner(AdsProviderMAX::BANNER_AD_UNIT_ID);
    }
    Sdk::ShowBanner(AdsProviderMAX::BANNER_AD_UNIT_ID);
}

void MAXBannersProvider::Hide() {
    Sdk::HideBanner(AdsProviderMAX::BANNER_AD_UNIT_ID);
}

void MAXBannersProvider::SetPosition(BannerPosition pos) {
    const Sdk::BannerPosition position =
        pos == BannerPosition::BOTTOM ? Sdk::BannerPosition::BOTTOM_CENTER : Sdk::BannerPosition::TOP_CENTER;
    // The field starts as BOTTOM_CENTER, the place the banner was created at, so a first request
    // for BOTTOM makes no SDK call.
    if (position != m_bannerPosition) {
        m_bannerPosition = position;
        Sdk::UpdateBannerPosition(AdsProviderMAX::BANNER_AD_UNIT_ID, position);
    }
}

} // namespace Core::Ads
