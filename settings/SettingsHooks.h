#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Tarvo {

// What the settings rules read from, or hand to, managers that are not built yet: the consent,
// advertising and market managers. Each manager sets its entry when it starts; until then the
// rules see the values below, which are those of ads on, consent not yet asked and nothing bought.
struct SettingsHooks {
    // Core.GDPR.GDPRManager.HasAnsweredGDPR / HasGivenConsent.
    std::function<bool()> hasAnsweredGDPR;
    std::function<bool()> hasGivenConsent;
    // The advertising manager's ads-enabled flag (off once the no-ads product is owned).
    std::function<bool()> adsEnabled;
    // Core.Ads.AdsManager.DoesUserHaveFreeAdTime.
    std::function<bool()> doesUserHaveFreeAdTime;
    // Tarvo.Market.ProductManager.HasPurchasedNoAds.
    std::function<bool()> hasPurchasedNoAds;
    // Takes the interstitial gate the boot hands to the advertising manager.
    std::function<void(std::function<bool(const std::string&)>)> setInterstitialGate;

    static SettingsHooks& Current();

    bool HasAnsweredGDPR() const { return hasAnsweredGDPR && hasAnsweredGDPR(); }
    bool HasGivenConsent() const { return hasGivenConsent && hasGivenConsent(); }
    bool AdsEnabled() const { return !adsEnabled || adsEnabled(); }
    bool DoesUserHaveFreeAdTime() const { return doesUserHaveFreeAdTime && doesUserHaveFreeAdTime(); }
    bool HasPurchasedNoAds() const { return hasPurchasedNoAds && hasPurchasedNoAds(); }
};

} // namespace Tarvo
