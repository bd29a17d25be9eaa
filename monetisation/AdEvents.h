/*
 * Gives listeners one shared set of static events about ads, each with a small sender. AdsManager
 * calls the senders as its providers report; listeners subscribe to the events directly. Three
 * events carry an availability flag, the shown events mostly carry the location of the ad, and the
 * rest carry nothing.
 */
#pragma once

#include "core/Event.h"

#include <string>

namespace Core::Events {

// What the advertising manager tells the rest of the game about ads; only the manager sends.
class AdEvents {
public:
    using AvailabilityEvent = Delegate<bool>;
    using StringEvent = Delegate<const std::string&>;
    using BasicEvent = Delegate<>;

    static inline Event<bool> RewardAdAvailability;
    static inline Event<bool> InterstitialAdAvailability;
    static inline Event<bool> AdsAvailability;
    // AdsManager sends this when the reward is earned, which can come before or after the video
    // closes.
    static inline Event<const std::string&> RewardAdShown;
    static inline Event<> PlayableAdShown;
    static inline Event<const std::string&> InterstitialAdShown;
    static inline Event<const std::string&> CrossPromotionAdShown;
    static inline Event<> CrossPromotionAdStartedShow;
    // Sent after an interstitial, a rewarded video or a playable ad closes. The end of a cross
    // promotion sends only CrossPromotionAdShown.
    static inline Event<const std::string&> AdShown;
    static inline Event<> AdStartedShow;

    static void SendRewardAdAvailabilityEvent(bool available) { RewardAdAvailability.Send(available); }
    static void SendInterstitialAdAvailabilityEvent(bool available) {
        InterstitialAdAvailability.Send(available);
    }
    static void SendAdsAvailableEvent(bool available) { AdsAvailability.Send(available); }
    static void SendRewardAdShownEvent(const std::string& location) { RewardAdShown.Send(location); }
    static void SendPlayableAdShownEvent() { PlayableAdShown.Send(); }
    static void SendInterstitialAdShownEvent(const std::string& location) {
        InterstitialAdShown.Send(location);
    }
    static void SendCrossPromotionAdShownEvent(const std::string& location) {
        CrossPromotionAdShown.Send(location);
    }
    static void SendCrossPromotionAdStartedShowEvent() { CrossPromotionAdStartedShow.Send(); }
    static void SendAdShownEvent(const std::string& location) { AdShown.Send(location); }
    static void SendAdStartedShowEvent() { AdStartedShow.Send(); }

    AdEvents() = delete;
};

} // namespace Core::Events
