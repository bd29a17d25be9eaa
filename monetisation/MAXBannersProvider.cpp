#include "monetisation/MAXBannersProvider.h"

#include "engine/render/Color.h"
#include "monetisation/AdsProviderMAX.h"
#include "monetisation/MAXImpressionDataWrapper.h"

namespace Core::Ads {

using Sdk = Platform::MediationSdk;

MAXBannersProvider::MAXBannersProvider(AdsProviderMAX* owner) : m_adsProvider(owner) {
    Sdk::BannerListener listener;
    listener.onLoaded = [](const std::string&, const Sdk::AdInfo&) { AdsProviderBase::OnBannerAdLoaded(); };
    listener.onLoadFailed = [](const std::string&, const Sdk::ErrorInfo& error) {
        AdsProviderBase::OnBannerAdLoadFailed(error.message);
    };
    listener.onClicked = [](const std::string&, const Sdk::AdInfo&) { AdsProviderBase::OnBannerAdClicked(); };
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
    Sdk::ShowBanner(AdsProviderMAX::BANNER_AD_UNIT_ID);
}

void MAXBannersProvider::Hide() {
    Sdk::HideBanner(AdsProviderMAX::BANNER_AD_UNIT_ID);
}

void MAXBannersProvider::SetPosition(BannerPosition pos) {
    const Sdk::BannerPosition position =
        pos == BannerPosition::BOTTOM ? Sdk::BannerPosition::BOTTOM_CENTER : Sdk::BannerPosition::TOP_CENTER;
    if (position != m_bannerPosition) {
        m_bannerPosition = position;
        Sdk::UpdateBannerPosition(AdsProviderMAX::BANNER_AD_UNIT_ID, position);
    }
}

} // namespace Core::Ads
