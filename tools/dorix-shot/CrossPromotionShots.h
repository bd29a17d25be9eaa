#pragma once

// The promotion interstitial over the start screen, its still painted here and served from the
// picture cache so no network is asked.
//
//   dorix-shot --scene Shots/CrossPromoInterstitial --frames 40 --out docs/promo-interstitial.png
class CrossPromotionShots {
public:
    static constexpr const char* INTERSTITIAL = "Shots/CrossPromoInterstitial";
    static constexpr const char* INTERSTITIAL_AR = "Shots/CrossPromoInterstitial.ar";

    static void Register();

    CrossPromotionShots() = delete;
};
