/*
 * Picks a provider for each kind of ad, shows ads through it, and turns its events into analytics,
 * game events and caller callbacks. Init subscribes to the events and starts the provider checks;
 * a check's answer fills a role pointer, and until then that kind has no provider. Showing an ad
 * stores the caller's callback, which later provider events consume. Game sound is off while an ad
 * is marked as started. Banners go round through LoadBanner, a countdown timer and a retry wait,
 * steered by the no-ads, free-time and cross-promotion state.
 */
#include "monetisation/AdsManager.h"

#include "core/Date.h"
#include "core/SlowDeviceCheck.h"
#include "economy/InventoryEvents.h"
#include "economy/MarketEvents.h"
#include "engine/Log.h"
#include "engine/WaitSeconds.h"
#include "engine/WaitUntil.h"
#include "monetisation/AdEvents.h"
#include "monetisation/AdsProviderMAX.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/GDPREvents.h"
#include "monetisation/TarvoAnalyticUAEvents.h"
#include "monetisation/UseStatsManager.h"
#include "settings/GameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "shell/AudioManager.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Core::Ads {

namespace {

using Analytics::Dispatcher;
using Events::AdEvents;

constexpr const char* LOCATION = "location";

// Null before the audio manager is initialised; StartAd and EndAd then change only their own flag.
Audio::AudioManager* AudioService() {
    return Audio::AudioManager::IsInitialized() ? Audio::AudioManager::Instance() : nullptr;
}

// Null when there is no manager or it holds no record, which callers take as nothing to do. The
// plain pointer does not keep the record alive, so read from it at once and do not hold it across
// a co_await.
const TarvoObjects::GameSettings* HeldGameSettings() {
    if (!Tarvo::GameSettingsManager::IsInitialized()) {
        return nullptr;
    }
    Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance();
    if (manager == nullptr || !manager->HeldSettings()) {
        return nullptr;
    }
    // Records from the cache are filled in on first use (nested ones too, see the callers).
    manager->HeldSettings()->Populate();
    return manager->HeldSettings().get();
}

} // namespace

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

// --- start-up -----------------------------------------------------------------------------------

void AdsManager::Init() {
    // Cross promotion answers no until the setters below replace these hooks. Init assigns them,
    // so hooks set before it would be lost.
    m_canShowCrossPromotionInterisital = [] { return false; };
    m_isCrossPromoInterstitialCoolingDown = [] { return false; };
    m_canShowCrossPromotionBanner = [] { return false; };
    // Comes before the provider checks, so events a provider raises while it initialises are
    // already heard.
    Subscribe(true);
    InitProviders();
}

// One list serves both directions, so an event added here is also removed in OnDestroyed. The
// provider events are static, shared by whichever provider raises them, and the handlers are not
// told which one it was.
void AdsManager::Subscribe(bool on) {
    using B = AdsProviderBase;
    const auto hook = [on](auto& event, auto handler) {
        if (on) {
            event.Subscribe(handler);
        } else {
            event.Unsubscribe(handler);
        }
    };
    using Basic = Events::Delegate<>;
    using Text = Events::Delegate<const std::string&>;
    using Placement = Events::Delegate<const AdPlacement&>;
    using Failure = Events::Delegate<int, const std::string&>;
    using Flag = Events::Delegate<bool>;
    hook(B::OnInterstitialAdReadyEvent, Basic::Bind<&AdsManager::OnInterstitialReady>(this));
    hook(B::OnInterstitialAdLoadFailedEvent, Text::Bind<&AdsManager::OnInterstitialLoadFailed>(this));
    hook(B::OnInterstitialAdShowSucceededEvent, Basic::Bind<&AdsManager::OnInterstitialShowSucceeded>(this));
    hook(B::OnInterstitialAdShowFailedEvent, Text::Bind<&AdsManager::OnInterstitialShowFailed>(this));
    hook(B::OnInterstitialAdClickedEvent, Basic::Bind<&AdsManager::OnInterstitialClicked>(this));
    hook(B::OnInterstitialAdOpenedEvent, Basic::Bind<&AdsManager::OnInterstitialOpened>(this));
    hook(B::OnInterstitialAdClosedEvent, Text::Bind<&AdsManager::OnInterstitialClosed>(this));
    hook(B::OnBannerAdLoadedEvent, Basic::Bind<&AdsManager::OnBannerLoaded>(this));
    hook(B::OnBannerAdLoadFailedEvent, Text::Bind<&AdsManager::OnBannerLoadFailed>(this));
    hook(B::OnBannerAdClickedEvent, Basic::Bind<&AdsManager::OnBannerClicked>(this));
    hook(B::OnBannerAdScreenPresentedEvent, Basic::Bind<&AdsManager::OnBannerScreenPresented>(this));
    hook(B::OnBannerAdScreenDismissedEvent, Basic::Bind<&AdsManager::OnBannerScreenDismissed>(this));
    hook(B::OnBannerAdLeftApplicationEvent, Basic::Bind<&AdsManager::OnBannerLeftApplication>(this));
    hook(B::OnRewardedVideoAdOpenedEvent, Basic::Bind<&AdsManager::OnRewardedOpened>(this));
    hook(B::OnRewardedVideoAdRewardedEvent, Placement::Bind<&AdsManager::OnRewardedRewarded>(this));
    hook(B::OnRewardedVideoAvailabilityChangedEvent,
         Flag::Bind<&AdsManager::OnRewardedAvailabilityChanged>(this));
    hook(B::OnRewardedVideoAdClosedEvent, Basic::Bind<&AdsManager::OnRewardedClosed>(this));
    hook(B::OnRewardedVideoAdStartedEvent, Basic::Bind<&AdsManager::OnRewardedStarted>(this));
    hook(B::OnRewardedVideoAdEndedEvent, Basic::Bind<&AdsManager::OnRewardedEnded>(this));
    hook(B::OnRewardedVideoAdShowFailedEvent, Failure::Bind<&AdsManager::OnRewardedShowFailed>(this));
    hook(B::OnRewardedVideoAdClickedEvent, Placement::Bind<&AdsManager::OnRewardedClicked>(this));
    hook(B::OnPlayableVideoAdStartedEvent, Basic::Bind<&AdsManager::OnPlayableStarted>(this));
    hook(B::OnPlayableVideoAdClosedEvent, Basic::Bind<&AdsManager::OnPlayableClosed>(this));
    hook(B::OnPlayableVideoAdRewardedEvent, Placement::Bind<&AdsManager::OnPlayableRewarded>(this));
    hook(B::OnPlayableVideoAdClickedEvent, Placement::Bind<&AdsManager::OnPlayableClicked>(this));
    hook(B::OnPlayableVideoAdShowFailedEvent, Failure::Bind<&AdsManager::OnPlayableShowFailed>(this));
    hook(Events::MarketEvents::ProductsFetched, Basic::Bind<&AdsManager::HandleProductsFetched>(this));
    hook(Events::InventoryEvents::InventoryFetched, Flag::Bind<&AdsManager::HandleInventoryFetched>(this));
    // Every change of can-track reaches the providers.
    hook(GDPR::GDPREvents::GDPRCanTrackEvent, Flag::Bind<&AdsManager::SetConsent>(this));
}

// Each kind of ad has its own list and its own checker. A kind whose list is missing or empty gets
// no checker and so no provider. Without settings, or when neither record names a provider,
// nothing starts.
void AdsManager::InitProviders() {
    const TarvoObjects::GameSettings* settings = HeldGameSettings();
    if (settings == nullptr) {
        return;
    }
    // The Android record wins when it names any provider. The cache writes a missing record back as
    // an empty one, and that must not hide the general record on the next launch.
    const auto names =
        [](const std::shared_ptr<TarvoObjects::GameSettings::AdPlacementProviderWaterfall>& record) {
            if (!record) {
                return false;
            }
            record->Populate();
            return record->interstitial || record->reward || record->banner || record->playable;
        };
    // The records are not merged: an Android record with only a banner list wins, and the general
    // record's interstitial and reward lists go unused. The names check also populates the record
    // it looks at, so the lists below are ready to read.
    const auto& waterfall = names(settings->adPlacementProviderWaterfallAndroid)
                                ? settings->adPlacementProviderWaterfallAndroid
                                : settings->adPlacementProviderWaterfall;
    if (!names(waterfall)) {
        return;
    }
    const auto begin = [](std::unique_ptr<AdsProviderChecker>& checker,
                          const Tarvo::ServerArray<std::string>& list,
                          std::function<void(const std::string&)> callback) {
        if (!list || list->empty()) {
            return;
        }
        checker = std::make_unique<AdsProviderChecker>();
        checker->BeginProviderChecks(*list, std::move(callback));
    };
    begin(m_interstitalAdsProviderChecker, waterfall->interstitial,
          [this](const std::string& name) { InterstitialProviderAvailableCallback(name); });
    begin(m_rewardAdsProviderChecker, waterfall->reward,
          [this](const std::string& name) { RewardProviderAvailableCallback(name); });
    begin(m_bannerAdsProviderChecker, waterfall->banner,
          [this](const std::string& name) { BannerProviderAvailableCallback(name); });
    begin(m_playableAdsProviderChecker, waterfall->playable,
          [this](const std::string& name) { PlayableProviderAvailableCallback(name); });
}

// The four callbacks share one shape: map the name to a provider, initialise it if it is new, then
// ask it for this kind of ad. Init has to come before the Deal call. An unknown name leaves the
// role null, which counts as having no provider.
void AdsManager::InterstitialProviderAvailableCallback(const std::string& name) {
    m_interstitialAdsProvider = ClasifyPlacementProvider(name);
    AddProviderAndInit(m_interstitialAdsProvider);
    if (m_interstitialAdsProvider != nullptr) {
        m_interstitialAdsProvider->DealInterstial();
    }
}

void AdsManager::RewardProviderAvailableCallback(const std::string& name) {
    m_rewardAdsProvider = ClasifyPlacementProvider(name);
    AddProviderAndInit(m_rewardAdsProvider);
    if (m_rewardAdsProvider != nullptr) {
        m_rewardAdsProvider->DealRewards();
    }
}

void AdsManager::BannerProviderAvailableCallback(const std::string& name) {
    m_bannerAdsProvider = ClasifyPlacementProvider(name);
    AddProviderAndInit(m_bannerAdsProvider);
    if (m_bannerAdsProvider != nullptr) {
        m_bannerAdsProvider->DealBanners();
    }
}

void AdsManager::PlayableProviderAvailableCallback(const std::string& name) {
    m_playableAdsProvider = ClasifyPlacementProvider(name);
    AddProviderAndInit(m_playableAdsProvider);
    if (m_playableAdsProvider != nullptr) {
        m_playableAdsProvider->DealPlayable();
    }
}

// Makes the provider on the first request and gives the same object to every role after that, so
// role pointers can be equal. m_maxProvider owns it; the roles and m_allProviders only borrow it.
AdsProviderBase* AdsManager::ClasifyPlacementProvider(const std::string& providerName) {
    if (providerName != AdsProviderMAX::PROVIDER_NAME) {
        return nullptr;
    }
    if (!m_maxProvider) {
        m_maxProvider = std::make_unique<AdsProviderMAX>();
    }
    return m_maxProvider.get();
}

// When one name answers both the interstitial and the reward check, the first call lists the
// provider and runs Init, and the second finds it in the list and returns. Init therefore runs
// once per provider.
void AdsManager::AddProviderAndInit(AdsProviderBase* provider) {
    if (provider == nullptr ||
        std::find(m_allProviders.begin(), m_allProviders.end(), provider) != m_allProviders.end()) {
        return;
    }
    m_allProviders.push_back(provider);
    provider->Init(GetGameObject());
}

void AdsManager::ForEachProvider(const char* what, const std::function<void(AdsProviderBase&)>& op) {
    // A snapshot: a provider may be chosen while the list is walked.
    const std::vector<AdsProviderBase*> providers = m_allProviders;
    for (AdsProviderBase* provider : providers) {
        // Every provider hears it, even after an earlier one failed.
        try {
            op(*provider);
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("ads: a provider failed in ") + what + ": " + e.what());
        } catch (...) {
            // Something thrown that is not a std::exception has no text to add to the log.
            Engine::Log::Error(std::string("ads: a provider failed in ") + what);
        }
    }
}

void AdsManager::OnStarted() {
    BaseBehaviour::OnStarted();
    // Sets the starting state from the purchase; HandleProductsFetched reads it again once
    // products or inventory arrive.
    SetAdsEnabled(!Tarvo::SettingsHooks::Current().HasPurchasedNoAds());
}

// Roles can share a provider, so each is compared with the ones before it. With one object in all
// three roles only the first branch runs, and the provider is updated once a frame instead of
// three times.
void AdsManager::OnFrame() {
    if (m_bannerAdsProvider != nullptr) {
        m_bannerAdsProvider->Update();
    }
    if (m_interstitialAdsProvider != nullptr && m_interstitialAdsProvider != m_bannerAdsProvider) {
        m_interstitialAdsProvider->Update();
    }
    if (m_rewardAdsProvider != nullptr && m_rewardAdsProvider != m_bannerAdsProvider &&
        m_rewardAdsProvider != m_interstitialAdsProvider) {
        m_rewardAdsProvider->Update();
    }
}

void AdsManager::OnEnabled() {
    BaseBehaviour::OnEnabled();
    ForEachProvider("enable", [](AdsProviderBase& provider) { provider.OnEnable(); });
}

void AdsManager::OnDisabled() {
    BaseBehaviour::OnDisabled();
    ForEachProvider("disable", [](AdsProviderBase& provider) { provider.OnDisable(); });
}

void AdsManager::OnAppPause(bool paused) {
    SingletonBehaviour::OnAppPause(paused);
    ForEachProvider("pause", [paused](AdsProviderBase& provider) { provider.OnApplicationPause(paused); });
}

// Unsubscribes first, so no event reaches a manager being taken down. The borrowed pointers are
// cleared before m_maxProvider destroys the object they point to.
void AdsManager::OnDestroyed() {
    Subscribe(false);
    m_allProviders.clear();
    m_interstitialAdsProvider = m_rewardAdsProvider = m_bannerAdsProvider = m_playableAdsProvider = nullptr;
    m_maxProvider.reset();
    SingletonBehaviour::OnDestroyed();
}

// Static, so callers need no manager: it asks IsInitialized before Instance and answers false when
// there is none.
bool AdsManager::IsAdPlaying() {
    if (!IsInitialized()) {
        return false;
    }
    AdsManager* manager = Instance();
    return manager != nullptr && manager->AdStarted();
}

// --- hooks --------------------------------------------------------------------------------------

void AdsManager::SetCanShowIntersitialAtLocationDelegate(CanShowIntersitialAtLocation gate) {
    // Init gives this gate no default. While it is empty, interstitials and their cross promotions
    // are refused at every location.
    m_canShowIntersitialAtLocation = std::move(gate);
}

// Each hook may be empty, and TryToShowInterstitial tests it before use. An empty can-show hook
// means no, while an empty cooling-down hook means not cooling down.
void AdsManager::SetCrossPromotionInterstialDelegates(
    ShowCrossPromotionInterisital showCrossPromotionDelegate, BoolHook canShowCrossPromotionInterstitial,
    VoidHook otherAdShown, BoolHook isCrossPromotionInterstitialCoolingDown) {
    m_showCrossPromotionInterisital = std::move(showCrossPromotionDelegate);
    m_canShowCrossPromotionInterisital = std::move(canShowCrossPromotionInterstitial);
    m_crossPromotionInterstitialOtherAdsShown = std::move(otherAdShown);
    m_isCrossPromoInterstitialCoolingDown = std::move(isCrossPromotionInterstitialCoolingDown);
}

void AdsManager::SetCrossPromotionBannerDelegates(ShowCrossPromotionBanner showCrossPromoBanner,
                                                  BoolHook canShowCrossPromoBanner,
                                                  VoidHook destroyCrossPromoBanner) {
    m_showCrossPromotionBanner = std::move(showCrossPromoBanner);
    m_canShowCrossPromotionBanner = std::move(canShowCrossPromoBanner);
    m_destroyCrossPromotionBanner = std::move(destroyCrossPromoBanner);
}

// --- interstitials ------------------------------------------------------------------------------

bool AdsManager::TryToShowInterstitial(const std::string& location, std::function<void()> onFinish) {
    // A held callback marks an interstitial as still pending. Both cases here return false without
    // calling onFinish, unlike the refusal at the end of the method, which calls it.
    if (m_interstitialAdsProvider == nullptr || m_interstitialCallback) {
        return false;
    }
    AdsProviderBase& provider = *m_interstitialAdsProvider;
    // The gate is not asked when ads are off. An empty location skips the placement cap, which is
    // kept by location name.
    if (m_adsEnabled && m_canShowIntersitialAtLocation && m_canShowIntersitialAtLocation(location) &&
        !DoesUserHaveFreeAdTime() &&
        (location.empty() || !provider.IsInterstitialPlacementCapped(location))) {
        m_currentInterstitialLocation = location;
        const bool promotion =
            m_canShowCrossPromotionInterisital && m_canShowCrossPromotionInterisital() &&
            !(m_isCrossPromoInterstitialCoolingDown && m_isCrossPromoInterstitialCoolingDown());
        // A cross promotion goes ahead of the provider's interstitial, even when one is ready. It
        // leaves m_interstitialCallback empty, so the finish callback carries onFinish itself and
        // still runs it if the manager is gone by then.
        if (promotion && m_showCrossPromotionInterisital) {
            m_crossPromotionInterstitialActive = true;
            AdEvents::SendCrossPromotionAdStartedShowEvent();
            Engine::Ref<AdsManager> self(this);
            m_showCrossPromotionInterisital(
                [self, onFinish] {
                    if (AdsManager* manager = self.Get()) {
                        manager->m_crossPromotionInterstitialActive = false;
                        AdEvents::SendCrossPromotionAdShownEvent(manager->m_currentInterstitialLocation);
                    }
                    if (onFinish) {
                        onFinish();
                    }
                },
                location);
            AdEvents::SendAdStartedShowEvent();
            return true;
        }
        if (provider.IsInterstitialReady()) {
            // The stored callback doubles as the pending mark, so a caller without one gets an
            // empty lambda; a null function would let a second request through. It is stored
            // before ShowInterstitial, so an event raised during that call finds it.
            m_interstitialCallback = onFinish ? std::move(onFinish) : [] {};
            provider.ShowInterstitial(location);
            Tarvo::AnalyticUAEvents::TryToSendEventYAdsWatchedInXHours();
            Tarvo::AnalyticUAEvents::TryToSendEventYInterAdsWatchedInXHours();
            if (m_crossPromotionInterstitialOtherAdsShown) {
                m_crossPromotionInterstitialOtherAdsShown();
            }
            AdEvents::SendAdStartedShowEvent();
            return true;
        }
    }
    // Sent only when an ad was allowed but the provider had none loaded. A refusal by the gate,
    // the no-ads state or free time sends nothing.
    if (m_canShowIntersitialAtLocation && m_canShowIntersitialAtLocation(location) && m_adsEnabled &&
        !DoesUserHaveFreeAdTime() && !provider.IsInterstitialReady()) {
        Dispatcher::SendEvent("ad_interstitial_not_loaded", {{LOCATION, location}});
    }
    // Nothing was shown, so the caller goes on at once; it has already been called back when this
    // false reaches it.
    if (onFinish) {
        onFinish();
    }
    return false;
}

bool AdsManager::IsInterstitialReady() {
    return m_interstitialAdsProvider != nullptr && m_interstitialAdsProvider->IsInterstitialReady();
}

// Asks without showing. It looks only at the provider's own ad, so a cross promotion or a pending
// request does not change the answer, and it asks for the cap even when the location is empty.
bool AdsManager::CanShowIntersitial(const std::string& location) {
    return m_interstitialAdsProvider != nullptr && m_canShowIntersitialAtLocation &&
           m_canShowIntersitialAtLocation(location) && m_adsEnabled && !DoesUserHaveFreeAdTime() &&
           m_interstitialAdsProvider->IsInterstitialReady() &&
           !m_interstitialAdsProvider->IsInterstitialPlacementCapped(location);
}

void AdsManager::OnInterstitialReady() {
    AdEvents::SendInterstitialAdAvailabilityEvent(true);
}

// Releases a caller whose interstitial is pending; with none pending the call does nothing.
void AdsManager::OnInterstitialLoadFailed(const std::string&) {
    CallInterstitialCallback();
}

void AdsManager::OnInterstitialShowSucceeded() {
    Dispatcher::SendEvent("ad_interstitial_displayed", {{LOCATION, m_currentInterstitialLocation}});
}

void AdsManager::OnInterstitialShowFailed(const std::string& error) {
    CallInterstitialCallback();
    EndAd();
    Dispatcher::SendEvent("ad_interstitial_show_failed",
                          {{LOCATION, m_currentInterstitialLocation}, {"ads_provider_error", error}});
}

void AdsManager::OnInterstitialClicked() {
    Dispatcher::SendEvent("ad_interstitial_clicked", {{LOCATION, m_currentInterstitialLocation}});
    Tarvo::AnalyticUAEvents::TryToSendEventYAdsClickedInXHours();
}

void AdsManager::OnInterstitialOpened() {
    StartAd();
}

void AdsManager::OnInterstitialClosed(const std::string&) {
    // The sound comes back before the caller's callback runs, and the closing analytics and game
    // events follow it.
    EndAd();
    UseStatsManager::AddInterstitialWatched();
    CallInterstitialCallback();
    Dispatcher::SendEvent("ad_interstitial_closed", {{LOCATION, m_currentInterstitialLocation}});
    // A copy, because a listener to the first event may request another interstitial and change
    // the member before the second event is sent.
    const std::string location = m_currentInterstitialLocation;
    AdEvents::SendInterstitialAdShownEvent(location);
    AdEvents::SendAdShownEvent(location);
}

void AdsManager::CallInterstitialCallback() {
    if (!m_interstitialCallback) {
        return;
    }
    // Still held while it runs, so a new request from inside it is refused as pending.
    const std::function<void()> callback = m_interstitialCallback;
    try {
        callback();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("CallInterstitialCallback() failed to call callback successfully: ") +
                           e.what());
    }
    // Reached after a caught exception too, so one failing callback does not block later requests.
    m_interstitialCallback = nullptr;
}

// --- rewarded videos ----------------------------------------------------------------------------

bool AdsManager::CanShowUserRequestedAd(const std::string& location) {
    // Neither the no-ads state nor free time is asked, so a player without other ads can still
    // choose a rewarded video.
    return m_rewardAdsProvider != nullptr && m_rewardAdsProvider->IsRewardedVideoAvailable(location);
}

void AdsManager::ShowUserRequestedAd(VideoCallback onFinish, const std::string& location) {
    if (m_rewardAdsProvider == nullptr) {
        // Nothing can show it: the caller hears Failed rather than nothing.
        Dispatcher::SendEvent("ad_reward_failed", {{LOCATION, location}, {"message", "no provider"}});
        if (onFinish) {
            onFinish(VideoResult::Failed);
        }
        return;
    }
    m_currentAdRewardLocation = location;
    Dispatcher::SendEvent("ad_reward_displayed", {{LOCATION, location}});
    // A wait left from the previous video would wake to this video's callback and flags, and could
    // report Skipped too early if this one had just closed. It is stopped and both flags start
    // clear.
    if (m_skippedWaitCoroutine.IsRunning()) {
        StopRoutine(m_skippedWaitCoroutine);
    }
    m_skippedWaitCoroutine = {};
    m_rewardAdClosed = false;
    m_rewardAdRewarded = false;
    // Sound and callback are set up before ShowRewardedVideo, so a failure reported during that
    // call finds an ad to end and a caller to tell.
    StartAd();
    m_userRequestedVideoCallback = std::move(onFinish);
    AdEvents::SendAdStartedShowEvent();
    m_rewardAdsProvider->ShowRewardedVideo(location);
    Tarvo::AnalyticUAEvents::TryToSendEventYAdsWatchedInXHours();
    Tarvo::AnalyticUAEvents::TryToSendEventYRewardAdsWatchedInXHours();
}

void AdsManager::OnRewardedOpened() {
    StartAd();
}

void AdsManager::OnRewardedAvailabilityChanged(bool available) {
    AdEvents::SendRewardAdAvailabilityEvent(available);
}

// Reward and close may come in either order, and the second of them reports Finished. Rewarded
// then closed sets m_rewardAdRewarded here and OnRewardedClosed reports; closed then rewarded
// finds m_rewardAdClosed set and reports here.
void AdsManager::OnRewardedRewarded(const AdPlacement&) {
    Dispatcher::SendEvent("ad_reward_rewarded", {{LOCATION, m_currentAdRewardLocation}});
    AdEvents::SendRewardAdShownEvent(m_currentAdRewardLocation);
    if (m_rewardAdClosed) {
        m_rewardAdClosed = false;
        ReportVideoResult(VideoResult::Finished);
    } else {
        m_rewardAdRewarded = true;
    }
}

void AdsManager::OnRewardedClosed() {
    EndAd();
    Dispatcher::SendEvent("ad_reward_closed", {{LOCATION, m_currentAdRewardLocation}});
    if (m_rewardAdRewarded) {
        m_rewardAdRewarded = false;
        ReportVideoResult(VideoResult::Finished);
    } else {
        // No reward so far, but it may still follow, so the result stays open while SkippedWait
        // runs.
        m_rewardAdClosed = true;
        if (m_skippedWaitCoroutine.IsRunning()) {
            StopRoutine(m_skippedWaitCoroutine);
        }
        m_skippedWaitCoroutine = StartOwnRoutine(SkippedWait());
    }
    AdEvents::SendAdShownEvent(m_currentAdRewardLocation);
}

// Turns a close without a reward into Skipped. If the reward came during the wait,
// OnRewardedRewarded has cleared m_rewardAdClosed and taken the callback, so this only lets go of
// its handle.
Engine::Routine AdsManager::SkippedWait() {
    co_await Engine::WaitSeconds{REWARD_FAILED_WAIT};
    if (m_rewardAdClosed && m_userRequestedVideoCallback) {
        const VideoCallback callback = std::move(m_userRequestedVideoCallback);
        m_userRequestedVideoCallback = nullptr;
        m_rewardAdClosed = false;
        m_rewardAdRewarded = false;
        Dispatcher::SendEvent("ad_reward_skipped", {{LOCATION, m_currentAdRewardLocation}});
        // Let go before the callback, which may ask for another video; ShowUserRequestedAd would
        // otherwise find this routine running and stop it from inside itself.
        m_skippedWaitCoroutine = {};
        callback(VideoResult::Skipped);
        co_return;
    }
    m_skippedWaitCoroutine = {};
}

void AdsManager::OnRewardedShowFailed(int code, const std::string& message) {
    // The message is the code and the text with nothing between them: code 5 with "timeout" is
    // sent as "5timeout".
    Dispatcher::SendEvent("ad_reward_failed", {{LOCATION, m_currentAdRewardLocation},
                                               {"message", std::to_string(code) + message}});
    // Only ERROR_CODE_NO_INTERNET has a result of its own; other codes reach the caller as Failed.
    ReportVideoResult(code == ERROR_CODE_NO_INTERNET ? VideoResult::FailedNoInternet : VideoResult::Failed);
    EndAd();
}

void AdsManager::OnRewardedClicked(const AdPlacement&) {
    Tarvo::AnalyticUAEvents::TryToSendEventYAdsClickedInXHours();
}

// The callback is taken out before it runs, so a request hears at most one result, and a callback
// that asks for another video does not lose the new one it stores. With none held the result is
// dropped.
void AdsManager::ReportVideoResult(VideoResult result) {
    VideoCallback callback = std::move(m_userRequestedVideoCallback);
    m_userRequestedVideoCallback = nullptr;
    if (!callback) {
        return;
    }
    try {
        callback(result);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("ads: the rewarded video's callback failed: ") + e.what());
    }
}

// --- playable ads (no provider offers them; the events are heard all the same) --------------------

void AdsManager::OnPlayableStarted() {
    StartAd();
}

// The result is settled at the close, without the wait rewarded videos get, so a reward counts
// only if it came first. Callback and flag are taken out before the events go out, so listeners
// cannot change this ad's result.
void AdsManager::OnPlayableClosed() {
    EndAd();
    Dispatcher::SendEvent("ad_playable_closed", {{LOCATION, m_currentPlayableAdLocation}});
    VideoCallback callback = std::move(m_playableAdVideoCallback);
    m_playableAdVideoCallback = nullptr;
    const bool rewarded = std::exchange(m_playableAdRewarded, false);
    AdEvents::SendPlayableAdShownEvent();
    AdEvents::SendAdShownEvent(m_currentPlayableAdLocation);
    if (callback) {
        callback(rewarded ? VideoResult::Finished : VideoResult::Skipped);
    }
}

void AdsManager::OnPlayableRewarded(const AdPlacement&) {
    Dispatcher::SendEvent("ad_playable_rewarded", {{LOCATION, m_currentPlayableAdLocation}});
    m_playableAdRewarded = true;
}

void AdsManager::OnPlayableClicked(const AdPlacement&) {
    Tarvo::AnalyticUAEvents::TryToSendEventYAdsClickedInXHours();
}

void AdsManager::OnPlayableShowFailed(int code, const std::string& message) {
    Dispatcher::SendEvent("ad_playable_failed", {{LOCATION, m_currentPlayableAdLocation},
                                                 {"message", std::to_string(code) + message}});
    // The sound is back before the caller hears of the failure.
    EndAd();
    VideoCallback callback = std::move(m_playableAdVideoCallback);
    m_playableAdVideoCallback = nullptr;
    if (callback) {
        callback(code == ERROR_CODE_NO_INTERNET ? VideoResult::FailedNoInternet : VideoResult::Failed);
    }
}

// --- audio while an ad shows ----------------------------------------------------------------------

void AdsManager::StartAd() {
    // A rewarded video comes here twice, from ShowUserRequestedAd and from OnRewardedOpened.
    // Without this return the second call would store the muted state in m_wasAudioEnabled, and
    // EndAd would leave the game silent.
    if (m_adStarted) {
        return;
    }
    m_adStarted = true;
    if (Audio::AudioManager* audio = AudioService()) {
        m_wasAudioEnabled = audio->AudioEnabled();
        audio->SetAudioEnable(false, false, false);
    }
}

void AdsManager::EndAd() {
    // A repeated close, or one with no ad started, must not touch the sound. When an ad was
    // started, the state StartAd read is restored, so sound that was off stays off.
    if (!m_adStarted) {
        return;
    }
    m_adStarted = false;
    if (Audio::AudioManager* audio = AudioService()) {
        audio->SetAudioEnable(m_wasAudioEnabled, false, false);
        audio->UnpauseChannel(1, 0.0f);
    }
}

// --- banner ---------------------------------------------------------------------------------------

Engine::RoutineHandle AdsManager::StartOwnRoutine(Engine::Routine routine) {
    // An inactive or disabled manager starts nothing and returns an empty handle, so the retry,
    // timer or skip wait asked for does not happen.
    if (!IsActiveAndEnabled()) {
        return {};
    }
    return StartRoutine(std::move(routine));
}

void AdsManager::LoadBanner() {
    // The very first load is put off: BannerRetryWait waits, clears this flag and calls LoadBanner
    // again.
    if (m_firstTimeBannerInit) {
        StartBannerRetryWait();
        return;
    }
    // With ads off, banners off or free time running, whatever banner is up is removed and its
    // timer stopped.
    if (!m_adsEnabled || !m_bannerAdsEnabled || DoesUserHaveFreeAdTime()) {
        DestroyBanner();
        return;
    }
    // The mark turns away repeated calls while a banner is loading or up; a forced check from the
    // countdown timer passes.
    if (m_bannerLoadingOrShowing && !m_forceCheckForCrossPromoCounter) {
        return;
    }
    // Cross promotion goes first, and the provider's loaded banner is destroyed so the two are not
    // up together. Both callbacks lead back to LoadBanner for the next choice, and test the
    // reference in case the manager is gone.
    if (m_canShowCrossPromotionBanner && m_canShowCrossPromotionBanner()) {
        if (m_bannerLoaded && m_bannerAdsProvider != nullptr) {
            m_bannerAdsProvider->DestroyBanner();
            m_bannerLoaded = false;
        }
        if (m_showCrossPromotionBanner) {
            Engine::Ref<AdsManager> self(this);
            m_showCrossPromotionBanner(
                [self] {
                    if (AdsManager* manager = self.Get()) {
                        manager->BannerDisplayed();
                    }
                },
                [self] {
                    if (AdsManager* manager = self.Get()) {
                        manager->m_bannerLoadingOrShowing = false;
                        manager->LoadBanner();
                    }
                });
        }
    } else if (m_forceCheckForCrossPromoCounter) {
        // The timer ran out and there is no promotion to show: the provider's banner is left alone
        // and only the countdown starts again.
        StartBannerCountDownTimer();
    } else if (m_bannerAdsProvider != nullptr) {
        m_bannerAdsProvider->LoadBanner();
    } else {
        // Without a provider the countdown brings control back here later, when a promotion may be
        // available.
        StartBannerCountDownTimer();
    }
    m_bannerLoadingOrShowing = true;
    m_forceCheckForCrossPromoCounter = false;
}

void AdsManager::StartBannerRetryWait() {
    StartOwnRoutine(BannerRetryWait());
}

// Waits out the delay, then any ad still showing, before it loads. The delay doubles on each run:
// t seconds, then 2t, then 4t, until OnBannerLoaded puts it back to AD_RELOAD_WAIT_TIME.
Engine::Routine AdsManager::BannerRetryWait() {
    co_await Engine::WaitSeconds{m_adReloadTime};
    co_await Engine::WaitUntil{[this] { return !m_adStarted; }};
    m_firstTimeBannerInit = false;
    m_adReloadTime *= 2.0f;
    LoadBanner();
}

void AdsManager::DestroyBanner() {
    if (m_bannerAdsProvider != nullptr) {
        m_bannerAdsProvider->DestroyBanner();
    }
    StopBannerCountDownTimer();
    m_bannerLoaded = false;
    if (m_destroyCrossPromotionBanner) {
        m_destroyCrossPromotionBanner();
    }
    // Left set, this would make a later LoadBanner take the removed banner for one still up and
    // return early.
    m_bannerLoadingOrShowing = false;
}

void AdsManager::OnBannerLoaded() {
    m_bannerLoaded = true;
    m_adReloadTime = AD_RELOAD_WAIT_TIME;
    // Banners may have been turned off while this one was loading, so it is taken down on arrival.
    if (!m_bannerAdsEnabled) {
        if (m_bannerAdsProvider != nullptr) {
            m_bannerAdsProvider->DestroyBanner();
        }
        m_bannerLoaded = false;
    }
    // The handle is replaced; a timer already running goes on.
    m_bannerCountDownTimerCoroutine = StartOwnRoutine(BannerCountDownTimer());
}

void AdsManager::OnBannerLoadFailed(const std::string&) {
    // Cleared so that the LoadBanner after the retry wait is not turned away.
    m_bannerLoadingOrShowing = false;
    StartBannerRetryWait();
}

void AdsManager::OnBannerClicked() {
    Dispatcher::SendEvent("ad_banner_clicked");
}

void AdsManager::OnBannerScreenDismissed() {
    BannerDisplayed();
}

// The common way to the next banner choice, used by a dismissed banner screen, the cross
// promotion's callback and the countdown timer. The mark is cleared first, or LoadBanner could
// return without choosing.
void AdsManager::BannerDisplayed() {
    m_bannerLoadingOrShowing = false;
    StopBannerCountDownTimer();
    LoadBanner();
}

void AdsManager::StartBannerCountDownTimer() {
    m_bannerCountDownTimerCoroutine = StartOwnRoutine(BannerCountDownTimer());
}

void AdsManager::StopBannerCountDownTimer() {
    if (m_bannerCountDownTimerCoroutine.IsRunning()) {
        StopRoutine(m_bannerCountDownTimerCoroutine);
    }
    m_bannerCountDownTimerCoroutine = {};
}

Engine::Routine AdsManager::BannerCountDownTimer() {
    const TarvoObjects::GameSettings* settings = HeldGameSettings();
    // The plain record on purpose, not the Android one the pacing reads.
    if (settings == nullptr || !settings->adSettings) {
        co_return;
    }
    settings->adSettings->Populate();
    // The setting is in milliseconds and is divided as a double, so 1500 gives 1.5 seconds. Zero
    // or less means no timer.
    const double seconds = static_cast<double>(settings->adSettings->bannerCountUpTime) / 1000.0;
    if (seconds <= 0.0) {
        co_return;
    }
    co_await Engine::WaitSeconds{seconds};
    // Makes LoadBanner look for a cross promotion; when there is none it restarts this timer, so
    // the check repeats at the same interval.
    m_forceCheckForCrossPromoCounter = true;
    BannerDisplayed();
}

// On a slow device a request to enable counts as off. LoadBanner runs only when the value changes,
// so repeated calls are harmless.
void AdsManager::EnableBannerAds(bool enable) {
    const bool value = enable ? !Utils::SlowDeviceCheck::IsSlowDevice() : false;
    if (value != m_bannerAdsEnabled) {
        m_bannerAdsEnabled = value;
        LoadBanner();
    }
}

// --- no-ads state and the free period --------------------------------------------------------------

void AdsManager::SetAdsEnabled(bool value) {
    // Set before the event goes out, so a listener that asks the manager sees the new value.
    // Turning ads off removes the banner, but turning them on loads none; HandleProductsFetched
    // calls LoadBanner for that.
    m_adsEnabled = value;
    AdEvents::SendAdsAvailableEvent(value);
    if (!value) {
        DestroyBanner();
    }
}

void AdsManager::HandleProductsFetched() {
    SetAdsEnabled(!Tarvo::SettingsHooks::Current().HasPurchasedNoAds());
    LoadBanner();
}

// The event's flag is ignored; the purchase is read again either way.
void AdsManager::HandleInventoryFetched(bool) {
    HandleProductsFetched();
}

// Grants add up. With no period stored, 60000 ms given at time 1000000 ends at 1060000, and a
// second 60000 moves the end to 1120000. LoadBanner follows so that the banner state takes the
// free time into account.
void AdsManager::GiveFreeNoAdsTime(std::int64_t ms) {
    if (m_freeNoAdsEndTime <= 0) {
        m_freeNoAdsEndTime = Utils::Date::GetEpochTimeMills();
    }
    m_freeNoAdsEndTime += ms;
    LoadBanner();
}

// More than a query: the first call after the period has passed ends it and reloads the banner. An
// end equal to the current time still counts as free.
bool AdsManager::DoesUserHaveFreeAdTime() {
    if (m_freeNoAdsEndTime <= 0) {
        return false;
    }
    if (m_freeNoAdsEndTime < Utils::Date::GetEpochTimeMills()) {
        // A period that has passed is over now, for this call too.
        m_freeNoAdsEndTime = 0;
        // LoadBanner may ask DoesUserHaveFreeAdTime again. With the end already 0 that inner call
        // returns false at once; with the old value the two would call each other without end.
        LoadBanner();
        return false;
    }
    return true;
}

// --- consent --------------------------------------------------------------------------------------

void AdsManager::SetConsent(bool consented) {
    // Reaches the providers listed at this moment, each one even if an earlier one throws.
    ForEachProvider("consent", [consented](AdsProviderBase& provider) { provider.SetConsent(consented); });
}

} // namespace Core::Ads
