#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Tarvo {

// What the settings rules read from, or hand to, managers that are not built yet: the usage
// statistics, consent, advertising and market managers and the local reminders. Each manager sets
// its entry when it starts; until then the rules see the values below, which are those of a first
// run with ads on, consent not yet asked and nothing bought.
struct SettingsHooks {
    // Core.UseStatsManager.GetNumberOfBoots: the stored boot count.
    std::function<int()> numberOfBoots;
    // Core.GDPR.GDPRManager.HasAnsweredGDPR / HasGivenConsent.
    std::function<bool()> hasAnsweredGDPR;
    std::function<bool()> hasGivenConsent;
    // The advertising manager's ads-enabled flag (off once the no-ads product is owned).
    std::function<bool()> adsEnabled;
    // Core.Ads.AdsManager.DoesUserHaveFreeAdTime.
    std::function<bool()> doesUserHaveFreeAdTime;
    // Tarvo.Market.ProductManager.HasPurchasedNoAds.
    std::function<bool()> hasPurchasedNoAds;
    // Core.LocalPushNotification.SendLocalPushNotification(delay ms, title, message, data).
    std::function<void(std::int64_t, const std::string&, const std::string&, const std::string&)>
        sendLocalPushNotification;
    // Core.LocalPushNotification.CancelAllLocalNotifications.
    std::function<void()> cancelAllLocalNotifications;
    // Takes the interstitial gate the boot hands to the advertising manager.
    std::function<void(std::function<bool(const std::string&)>)> setInterstitialGate;

    static SettingsHooks& Current();

    int NumberOfBoots() const { return numberOfBoots ? numberOfBoots() : 0; }
    bool HasAnsweredGDPR() const { return hasAnsweredGDPR && hasAnsweredGDPR(); }
    bool HasGivenConsent() const { return hasGivenConsent && hasGivenConsent(); }
    bool AdsEnabled() const { return !adsEnabled || adsEnabled(); }
    bool DoesUserHaveFreeAdTime() const { return doesUserHaveFreeAdTime && doesUserHaveFreeAdTime(); }
    bool HasPurchasedNoAds() const { return hasPurchasedNoAds && hasPurchasedNoAds(); }
};

} // namespace Tarvo
