#pragma once

#include "core/SingletonBehaviour.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"
#include "monetisation/AdPlacement.h"
#include "monetisation/AdsProviderBase.h"
#include "monetisation/AdsProviderChecker.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Core::Ads {

class AdsProviderMAX;

// The one way the game shows advertising: interstitials behind the pacing gate (or a promotion of
// our own games in their place), rewarded videos with their outcome, and the banner with its
// growing retry wait. Holds the no-ads state and the free ad-free period, mutes the game while an ad
// covers it and hands consent to the providers. Main thread only.
//
// Rewarded ending: a reward and a close arrive in either order and give one Finished; a close with no
// reward within REWARD_FAILED_WAIT gives Skipped; a show failure gives Failed (FailedNoInternet for
// ERROR_CODE_NO_INTERNET). Every caller of ShowUserRequestedAd hears exactly one result, unless a
// newer request replaced it first.
class AdsManager : public Utils::SingletonBehaviour<AdsManager> {
public:
    enum class VideoResult { Failed = 0, FailedNoInternet = 1, Skipped = 2, Finished = 3 };
    using BannerPosition = Core::Ads::BannerPosition;

    static constexpr float REWARD_FAILED_WAIT = 2.0f;
    static constexpr float AD_RELOAD_WAIT_TIME = 5.0f;
    static constexpr int ERROR_CODE_NO_INTERNET = 520;

    using VideoCallback = std::function<void(VideoResult)>;
    using CanShowIntersitialAtLocation = std::function<bool(const std::string& location)>;
    using ShowCrossPromotionInterisital =
        std::function<void(std::function<void()> closeCallback, const std::string& location)>;
    using BoolHook = std::function<bool()>;
    using VoidHook = std::function<void()>;
    using ShowCrossPromotionBanner =
        std::function<void(std::function<void()> finishCallback, std::function<void()> failCallback)>;

    AdsManager();
    ~AdsManager() override;

    static AdsManager* Instance() { return SingletonBehaviour::Instance(); }

    // --- interstitials --------------------------------------------------------------------------
    void SetCanShowIntersitialAtLocationDelegate(CanShowIntersitialAtLocation gate);
    void SetCrossPromotionInterstialDelegates(ShowCrossPromotionInterisital showCrossPromotionDelegate,
                                              BoolHook canShowCrossPromotionInterstitial,
                                              VoidHook otherAdShown,
                                              BoolHook isCrossPromotionInterstitialCoolingDown);
    void SetCrossPromotionBannerDelegates(ShowCrossPromotionBanner showCrossPromoBanner,
                                          BoolHook canShowCrossPromoBanner, VoidHook destroyCrossPromoBanner);
    // Shows an interstitial at location when the gate, the no-ads state and the provider allow it
    // and answers whether one was shown. onFinish runs when it closes, at once when nothing was
    // shown, and never when the call is refused because an interstitial is already pending.
    bool TryToShowInterstitial(const std::string& location, std::function<void()> onFinish);
    bool IsInterstitialReady();
    bool CanShowIntersitial(const std::string& location);
    bool IsCrossPromotionInterstitialActive() const { return m_crossPromotionInterstitialActive; }

    // --- rewarded videos ------------------------------------------------------------------------
    // Ignores the no-ads state and the free period.
    bool CanShowUserRequestedAd(const std::string& location);
    void ShowUserRequestedAd(VideoCallback onFinish, const std::string& location);

    // --- banner ---------------------------------------------------------------------------------
    void EnableBannerAds(bool enable);
    bool AreBannerAdsEnabled() const { return m_bannerAdsEnabled; }
    void StartBannerCountDownTimer();
    void StopBannerCountDownTimer();

    // --- no-ads state and the free period -------------------------------------------------------
    bool GetAdsEnabled() const { return m_adsEnabled; }
    // Raises AdsAvailability; off destroys the banner.
    void SetAdsEnabled(bool value);
    void HandleProductsFetched();
    void HandleInventoryFetched(bool fromCache);
    bool DoesUserHaveFreeAdTime();
    void GiveFreeNoAdsTime(std::int64_t ms);
    std::int64_t GetFreeNoAdsTime() const { return m_freeNoAdsEndTime; }
    void SetFreeNoAdsTime(std::int64_t time) { m_freeNoAdsEndTime = time; }

    // An ad covers the game.
    bool AdStarted() const { return m_adStarted; }
    static bool IsAdPlaying();

    // Passes consent to every provider (each is called even when an earlier one throws).
    void SetConsent(bool consented);

    AdsProviderBase* GetBannerAdsProvider() const { return m_bannerAdsProvider; }
    AdsProviderBase* GetInterstitialAdsProvider() const { return m_interstitialAdsProvider; }
    AdsProviderBase* GetRewardsAdsProvider() const { return m_rewardAdsProvider; }
    AdsProviderBase* GetPlayableAdsProvider() const { return m_playableAdsProvider; }
    const std::vector<AdsProviderBase*>& GetAllProviders() const { return m_allProviders; }
    // Adds a provider to the ones that hear pauses and consent, and initialises it, once. The
    // waterfall's kinds come through here; the caller keeps a provider it made alive.
    void AddProviderAndInit(AdsProviderBase* provider);

    // The wait before the next banner retry (doubles after every wait).
    float BannerReloadTime() const { return m_adReloadTime; }
    bool IsBannerLoadingOrShowing() const { return m_bannerLoadingOrShowing; }
    bool IsBannerLoaded() const { return m_bannerLoaded; }

protected:
    void Init() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnAppPause(bool paused) override;
    void OnDestroyed() override;

private:
    // Provider selection from the settings' waterfall.
    void InitProviders();
    void InterstitialProviderAvailableCallback(const std::string& name);
    void RewardProviderAvailableCallback(const std::string& name);
    void BannerProviderAvailableCallback(const std::string& name);
    void PlayableProviderAvailableCallback(const std::string& name);
    AdsProviderBase* ClasifyPlacementProvider(const std::string& providerName);
    // Calls op on every provider; a provider that throws is logged and the others are still called.
    void ForEachProvider(const char* what, const std::function<void(AdsProviderBase&)>& op);

    void Subscribe(bool on);

    // Interstitial notifications.
    void OnInterstitialReady();
    void OnInterstitialLoadFailed(const std::string& error);
    void OnInterstitialShowSucceeded();
    void OnInterstitialShowFailed(const std::string& error);
    void OnInterstitialClicked();
    void OnInterstitialOpened();
    void OnInterstitialClosed(const std::string& adUnit);
    void CallInterstitialCallback();

    // Rewarded notifications.
    void OnRewardedOpened();
    void OnRewardedStarted() {}
    void OnRewardedEnded() {}
    void OnRewardedAvailabilityChanged(bool available);
    void OnRewardedRewarded(const AdPlacement& placement);
    void OnRewardedClosed();
    void OnRewardedShowFailed(int code, const std::string& message);
    void OnRewardedClicked(const AdPlacement& placement);
    void ReportVideoResult(VideoResult result);
    Engine::Routine SkippedWait();

    // Playable notifications.
    void OnPlayableStarted();
    void OnPlayableClosed();
    void OnPlayableRewarded(const AdPlacement& placement);
    void OnPlayableClicked(const AdPlacement& placement);
    void OnPlayableShowFailed(int code, const std::string& message);

    // Banner.
    void LoadBanner();
    void DestroyBanner();
    void OnBannerLoaded();
    void OnBannerLoadFailed(const std::string& error);
    void OnBannerClicked();
    void OnBannerScreenPresented() {}
    void OnBannerScreenDismissed();
    void OnBannerLeftApplication() {}
    void BannerDisplayed();
    void StartBannerRetryWait();
    Engine::Routine BannerRetryWait();
    Engine::Routine BannerCountDownTimer();
    Engine::RoutineHandle StartOwnRoutine(Engine::Routine routine);

    void StartAd();
    void EndAd();

    AdsProviderBase* m_interstitialAdsProvider = nullptr;
    AdsProviderBase* m_rewardAdsProvider = nullptr;
    AdsProviderBase* m_bannerAdsProvider = nullptr;
    AdsProviderBase* m_playableAdsProvider = nullptr;
    std::vector<AdsProviderBase*> m_allProviders;
    std::unique_ptr<AdsProviderMAX> m_maxProvider;

    VideoCallback m_userRequestedVideoCallback;
    VideoCallback m_playableAdVideoCallback;
    std::function<void()> m_interstitialCallback;
    bool m_wasAudioEnabled = false;
    bool m_adStarted = false;
    std::string m_currentInterstitialLocation;
    bool m_adsEnabled = true;
    bool m_bannerAdsEnabled = true;
    bool m_rewardAdRewarded = false;
    bool m_rewardAdClosed = false;
    bool m_playableAdRewarded = false;
    bool m_crossPromotionInterstitialActive = false;
    std::string m_currentAdRewardLocation;
    std::string m_currentPlayableAdLocation;
    std::int64_t m_freeNoAdsEndTime = 0;
    bool m_bannerLoadingOrShowing = false;
    bool m_bannerLoaded = false;
    bool m_firstTimeBannerInit = true;
    bool m_forceCheckForCrossPromoCounter = false;
    float m_adReloadTime = AD_RELOAD_WAIT_TIME;
    Engine::RoutineHandle m_skippedWaitCoroutine;
    Engine::RoutineHandle m_bannerCountDownTimerCoroutine;

    CanShowIntersitialAtLocation m_canShowIntersitialAtLocation;
    ShowCrossPromotionInterisital m_showCrossPromotionInterisital;
    BoolHook m_canShowCrossPromotionInterisital;
    VoidHook m_crossPromotionInterstitialOtherAdsShown;
    BoolHook m_isCrossPromoInterstitialCoolingDown;
    ShowCrossPromotionBanner m_showCrossPromotionBanner;
    BoolHook m_canShowCrossPromotionBanner;
    VoidHook m_destroyCrossPromotionBanner;

    std::unique_ptr<AdsProviderChecker> m_interstitalAdsProviderChecker;
    std::unique_ptr<AdsProviderChecker> m_rewardAdsProviderChecker;
    std::unique_ptr<AdsProviderChecker> m_bannerAdsProviderChecker;
    std::unique_ptr<AdsProviderChecker> m_playableAdsProviderChecker;
};

} // namespace Core::Ads
