#pragma once

// The mediation stand-in's cards over the start screen, on the game's own colours:
//
//   dorix-shot --scene Shots/AdInterstitial --frames 100 --out docs/ad-interstitial.png
//   dorix-shot --scene Shots/AdRewarded --frames 160 --out docs/ad-rewarded.png
//   dorix-shot --scene Shots/AdBanner --frames 40 --out banner.png
class MediationShots {
public:
    static constexpr const char* INTERSTITIAL = "Shots/AdInterstitial";
    static constexpr const char* REWARDED = "Shots/AdRewarded";
    static constexpr const char* BANNER = "Shots/AdBanner";

    static void Register();

    MediationShots() = delete;
};
