#pragma once

#include "monetisation/AdsProviderBase.h"
#include "platform/MediationSdk.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Core::Ads {

class MAXImpressionDataWrapper;
class MAXInterstitialsProvider;
class MAXRewardVideosProvider;
class MAXBannersProvider;

// The provider over the mediation SDK: one interstitial, one rewarded and one banner unit, made once
// the SDK has started (until then every query answers false and every request does nothing, except
// that a show reports show-failed so that its caller hears an outcome). Every paid impression is
// reported to the back end and, when the player can be tracked, to the live-events collector.
class AdsProviderMAX : public AdsProviderBase {
public:
    static constexpr const char* PROVIDER_NAME = "MAX";
    // Settings of the build.
    static constexpr const char* SDK_KEY =
        "dRx7kQ2mV9pL4sT8wZ1cB6nF3hJ5gK0aE2rY7uI9oP4dS6fG8hJ1kL3zX5cV7bN9mQ2wE4rT6yU8iO0pA1sD3f";
    static constexpr const char* INTERSTITIAL_AD_UNIT_ID = "3f9a61c0d2b84e57";
    static constexpr const char* REWARDED_AD_UNIT_ID = "a71e0c5b93d246f8";
    static constexpr const char* BANNER_AD_UNIT_ID = "5c2d8e14f0a7b963";
    static constexpr const char* COLLECTOR_PATH = "ovantis-live-events";
    // The collector's host (scheme and host, no path). Without one the external report is not sent.
    static constexpr const char* ENV_COLLECTOR_HOST = "DORIX_AD_COLLECTOR_HOST";
    static constexpr const char* AD_CONTEXT = "MAX";
    static constexpr const char* EMPTY_JSON_REPRESENTATION = "emptyJsonRepresentation";

    AdsProviderMAX();
    ~AdsProviderMAX() override;

    static void CanUseProvider(const std::function<void(bool)>& canUseCallback) { canUseCallback(true); }
    // "INTER" to "interstitial", "REWARDED" to "reward", "BANNER" and "LEADER" to "banner".
    static std::optional<std::string> GetAdFormatStandard(const std::string& adFormat);
    // The collector address: https, or http on a loopback host only; none when unset or refused.
    static std::optional<std::string> ApiEndPoint();
    // What the stand-in's ad cards show: the game's own title and colours.
    static Platform::MediationSdk::Creative GameCreative();

    void Init(Engine::GameObject* parentObject) override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& location) override;
    bool IsRewardedVideoAvailable(const std::string& location) override;
    void ShowRewardedVideo(const std::string& location) override;
    void OnApplicationPause(bool isPaused) override;
    void LoadBanner() override;
    void SetBannerPosition(BannerPosition pos) override;
    void DestroyBanner() override;
    void SetConsent(bool consented) override;

    void OnSDKInitialised(const Platform::MediationSdk::SdkConfiguration& configuration);
    // Once per paid impression: to the back end always, to the collector when the player can be
    // tracked (the payload is the same either way).
    void SendCustomImpressionData(const MAXImpressionDataWrapper& wrapper);

    bool IsInitialised() const { return m_initialised; }
    bool CanTrack() const { return m_canTrack; }
    MAXInterstitialsProvider* Interstitials() const { return m_interstitialsProvider.get(); }
    MAXRewardVideosProvider* RewardVideos() const { return m_rewardVideosProvider.get(); }

private:
    bool m_initialised = false;
    // The last can-track answer the consent manager gave; none yet means not tracked.
    bool m_canTrack = false;
    std::unique_ptr<MAXInterstitialsProvider> m_interstitialsProvider;
    std::unique_ptr<MAXRewardVideosProvider> m_rewardVideosProvider;
    std::unique_ptr<MAXBannersProvider> m_bannersProvider;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Core::Ads
