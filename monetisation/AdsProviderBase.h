/*
 * Gives ad sources one common shape: calls go down through virtual methods on an object, and
 * results come back up through static events that all sources share. The show and load methods
 * return nothing, so a caller asks a readiness method first, starts the ad and then waits for an
 * event such as closed or show failed. A derived class raises an event through the static helper
 * named like it without the Event suffix. Events without arguments do not tell which provider sent
 * them.
 */
#pragma once

#include "core/Event.h"
#include "monetisation/AdPlacement.h"

#include <string>

namespace Engine {
class GameObject;
}

namespace Core::Ads {

// The values start at 1, so a zeroed BannerPosition matches neither position.
enum class BannerPosition { TOP = 1, BOTTOM = 2 };

// One ad network (or mediation SDK) as the advertising manager drives it. What happens is reported
// through the static events below, which the manager alone hears. The defaults do nothing and
// answer "ready", so a provider overrides what it offers.
class AdsProviderBase {
public:
    virtual ~AdsProviderBase() = default;

    virtual void DealInterstial() {}
    virtual void DealRewards() {}
    virtual void DealBanners() {}
    virtual void DealPlayable() {}
    // Once, with the manager's object, when the provider is first chosen.
    virtual void Init(Engine::GameObject* parentObject) { (void)parentObject; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void LoadInterstitial() {}
    // This default suits only a provider that also overrides ShowInterstitial. Left alone, the
    // pair answers ready, then shows nothing and raises no event, so a caller waiting for the
    // close would hear nothing. The rewarded and playable pairs below work the same way.
    virtual bool IsInterstitialReady() { return true; }
    virtual void ShowInterstitial(const std::string& location) { (void)location; }
    // Runs the other way round from the readiness checks: here false is the answer that permits a
    // show.
    virtual bool IsInterstitialPlacementCapped(const std::string& location) {
        (void)location;
        return false;
    }
    virtual bool IsRewardedVideoAvailable(const std::string& location) {
        (void)location;
        return true;
    }
    virtual void ShowRewardedVideo(const std::string& location) { (void)location; }
    virtual bool IsPlayableVideoAvailable(const std::string& location) {
        (void)location;
        return true;
    }
    virtual void ShowPlayableVideo(const std::string& location) { (void)location; }
    virtual void OnApplicationPause(bool isPaused) { (void)isPaused; }
    // The caller gets no outcome from the call itself: an override reports it through
    // OnBannerAdLoaded or OnBannerAdLoadFailed, and the empty default reports neither.
    virtual void LoadBanner() {}
    virtual void SetBannerPosition(BannerPosition pos) { (void)pos; }
    virtual void DestroyBanner() {}
    virtual void SetConsent(bool consented) { (void)consented; }

    // Being static inline, each event is a single object for the whole program however many files
    // include this header, and derived providers share it instead of getting their own.
    static inline Events::Event<> OnInterstitialAdReadyEvent;
    static inline Events::Event<const std::string&> OnInterstitialAdLoadFailedEvent;
    static inline Events::Event<> OnInterstitialAdShowSucceededEvent;
    static inline Events::Event<const std::string&> OnInterstitialAdShowFailedEvent;
    static inline Events::Event<> OnInterstitialAdClickedEvent;
    static inline Events::Event<> OnInterstitialAdOpenedEvent;
    static inline Events::Event<const std::string&> OnInterstitialAdClosedEvent;
    static inline Events::Event<> OnBannerAdLoadedEvent;
    static inline Events::Event<const std::string&> OnBannerAdLoadFailedEvent;
    static inline Events::Event<> OnBannerAdClickedEvent;
    static inline Events::Event<> OnBannerAdScreenPresentedEvent;
    static inline Events::Event<> OnBannerAdScreenDismissedEvent;
    static inline Events::Event<> OnBannerAdLeftApplicationEvent;
    static inline Events::Event<> OnRewardedVideoAdOpenedEvent;
    // The placement is passed by reference, so a listener that needs it after the call must copy
    // it.
    static inline Events::Event<const AdPlacement&> OnRewardedVideoAdRewardedEvent;
    static inline Events::Event<bool> OnRewardedVideoAvailabilityChangedEvent;
    // Carries no result: whether the closed video earned its reward is known only from
    // OnRewardedVideoAdRewardedEvent, which may come before or after.
    static inline Events::Event<> OnRewardedVideoAdClosedEvent;
    static inline Events::Event<> OnRewardedVideoAdStartedEvent;
    static inline Events::Event<> OnRewardedVideoAdEndedEvent;
    static inline Events::Event<int, const std::string&> OnRewardedVideoAdShowFailedEvent;
    static inline Events::Event<const AdPlacement&> OnRewardedVideoAdClickedEvent;
    // Playable ads have no availability event, so a change can be noticed only by asking
    // IsPlayableVideoAvailable again.
    static inline Events::Event<> OnPlayableVideoAdStartedEvent;
    static inline Events::Event<> OnPlayableVideoAdClosedEvent;
    static inline Events::Event<const AdPlacement&> OnPlayableVideoAdRewardedEvent;
    static inline Events::Event<const AdPlacement&> OnPlayableVideoAdClickedEvent;
    static inline Events::Event<int, const std::string&> OnPlayableVideoAdShowFailedEvent;

    // The helpers are static so that an SDK callback with no provider object at hand can call
    // them. They add no thread switch of their own, and AdsManager is main thread only, so a
    // provider must call them there.
    static void OnInterstitialAdReady() { OnInterstitialAdReadyEvent.Send(); }
    static void OnInterstitialAdLoadFailed(const std::string& error) {
        OnInterstitialAdLoadFailedEvent.Send(error);
    }
    static void OnInterstitialAdShowSucceeded() { OnInterstitialAdShowSucceededEvent.Send(); }
    static void OnInterstitialAdShowFailed(const std::string& error) {
        OnInterstitialAdShowFailedEvent.Send(error);
    }
    static void OnInterstitialAdClicked() { OnInterstitialAdClickedEvent.Send(); }
    static void OnInterstitialAdOpened() { OnInterstitialAdOpenedEvent.Send(); }
    static void OnInterstitialAdClosed(const std::string& adUnit) {
        OnInterstitialAdClosedEvent.Send(adUnit);
    }
    static void OnBannerAdLoaded() { OnBannerAdLoadedEvent.Send(); }
    static void OnBannerAdLoadFailed(const std::string& error) { OnBannerAdLoadFailedEvent.Send(error); }
    static void OnBannerAdClicked() { OnBannerAdClickedEvent.Send(); }
    static void OnBannerAdScreenPresented() { OnBannerAdScreenPresentedEvent.Send(); }
    static void OnBannerAdScreenDismissed() { OnBannerAdScreenDismissedEvent.Send(); }
    static void OnBannerAdLeftApplication() { OnBannerAdLeftApplicationEvent.Send(); }
    static void OnRewardedVideoAdOpened() { OnRewardedVideoAdOpenedEvent.Send(); }
    static void OnRewardedVideoAdRewarded(const AdPlacement& placement) {
        OnRewardedVideoAdRewardedEvent.Send(placement);
    }
    static void OnRewardedVideoAvailabilityChanged(bool available) {
        OnRewardedVideoAvailabilityChangedEvent.Send(available);
    }
    static void OnRewardedVideoAdClosed() { OnRewardedVideoAdClosedEvent.Send(); }
    static void OnRewardedVideoAdStarted() { OnRewardedVideoAdStartedEvent.Send(); }
    static void OnRewardedVideoAdEnded() { OnRewardedVideoAdEndedEvent.Send(); }
    // The code goes through unchanged, so a provider must translate its SDK's own number first:
    // 520, AdsManager::ERROR_CODE_NO_INTERNET, ends as FailedNoInternet, and other codes end as
    // Failed.
    static void OnRewardedVideoAdShowFailed(int code, const std::string& error) {
        OnRewardedVideoAdShowFailedEvent.Send(code, error);
    }
    static void OnRewardedVideoAdClicked(const AdPlacement& placement) {
        OnRewardedVideoAdClickedEvent.Send(placement);
    }
    static void OnPlayableVideoAdStarted() { OnPlayableVideoAdStartedEvent.Send(); }
    static void OnPlayableVideoAdClosed() { OnPlayableVideoAdClosedEvent.Send(); }
    static void OnPlayableVideoAdRewarded(const AdPlacement& placement) {
        OnPlayableVideoAdRewardedEvent.Send(placement);
    }
    static void OnPlayableVideoAdClicked(const AdPlacement& placement) {
        OnPlayableVideoAdClickedEvent.Send(placement);
    }
    static void OnPlayableVideoAdShowFailed(int code, const std::string& error) {
        OnPlayableVideoAdShowFailedEvent.Send(code, error);
    }
};

} // namespace Core::Ads
