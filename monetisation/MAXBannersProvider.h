#pragma once

#include "monetisation/AdsProviderBase.h"
#include "platform/MediationSdk.h"

namespace Core::Ads {

class AdsProviderMAX;

// The banner unit: one banner, made when the SDK has started, shown and hidden (never destroyed).
class MAXBannersProvider {
public:
    explicit MAXBannersProvider(AdsProviderMAX* owner);
    ~MAXBannersProvider();
    MAXBannersProvider(const MAXBannersProvider&) = delete;
    MAXBannersProvider& operator=(const MAXBannersProvider&) = delete;

    void Load();
    void Hide();
    void SetPosition(BannerPosition pos);

private:
    AdsProviderMAX* m_adsProvider;
    bool m_lastLoadFailed = false;
    Platform::MediationSdk::BannerPosition m_bannerPosition =
        Platform::MediationSdk::BannerPosition::BOTTOM_CENTER;
};

} // namespace Core::Ads
