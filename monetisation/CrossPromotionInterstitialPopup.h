#pragma once

#include "engine/Ref.h"
#include "monetisation/CrossPromotion.h"
#include "shell/PopupBase.h"

#include <functional>
#include <string>

// The full-screen promotion of one of our games: shown by the advertising manager in place of a
// network interstitial when the placement's counters allow, and once per run at boot. Music, sound
// effects and the banner are off while it shows and come back as they were.
class CrossPromotionInterstitialPopup : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/CrossPromoInterstitial";
    static constexpr const char* EVENT_DISPLAYED = "ovantis_intersitial_displayed";
    static constexpr const char* EVENT_CLICKED = "ovantis_intersitial_clicked";
    static constexpr const char* EVENT_CLOSED = "ovantis_intersitial_closed";
    static constexpr const char* BOOT_ANALYTICS_LOCATION = "boot";

    using Finish = std::function<void()>;

    // Set by the template.
    Engine::Ref<CrossPromotion> m_crossPromotion;

    // Names the two placements and hands the promotion hooks to the advertising manager.
    static void ConfigureCrossPromotionAds(const std::string& interstititalLocation,
                                           const std::string& bootLocation);
    // At most once a run, when the boot placement's rule allows it. True when the popup opened.
    static bool TryShowBootPromotionInterstitial(Finish onFinish);

    // The four hooks of the advertising manager.
    static void ShowCrossPromotionInterstitial(Finish onFinish, const std::string& analitycsLocation);
    static bool CanShowCrossPromotionInterstitial();
    static void OtherInsterstitialShown();
    static bool IsCrossPromotionCoolingDown();

    void Init(Finish closedCallback, const std::string& location, const std::string& analitycsLocation);
    // Bound to the picture and the play button, and to the close button.
    void PressedAdd();
    void PressedX();
    void Close() override;

    static const std::string& CurrentLocation() { return S().currentLocation; }

protected:
    void OnStarted() override;

private:
    struct Statics {
        std::string interstitialLocation;
        std::string bootLocation;
        std::string currentLocation;
        bool bootRequested = false;
    };
    static Statics& S();
    static bool AdFree();
    void SendAnalytics(const char* event) const;

    Finish m_closedInterstitialCallback;
    std::string m_location;
    std::string m_analyticsLocation;
    bool m_settingsNotFoundError = false;
    // The switches as they were, once this popup turned them off.
    bool m_switchedOff = false;
    bool m_prevStateOfBannerAds = true;
    bool m_prevStateOfSFX = true;
    bool m_prevStateOfMusic = true;
};
