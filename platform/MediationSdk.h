#pragma once

#include "engine/render/Color.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace Platform {

// Desktop stand-in for the ad mediation SDK: interstitials, rewarded videos and a banner per ad
// unit, consent, and the notifications the game's provider listens to. There are no ad networks:
// a "loaded ad" is a record made here, and showing one puts a card over the game (MediationOverlay)
// that a person closes, or that a test's script closes.
//
// Every notification is delivered through the engine's main-thread queue, never inside the call
// that caused it. Waits (load times, the card's close button and countdown) count the frame loop's
// unscaled time, so they run on the manual clock in tests and in real time in the window, go on
// while the game's time scale is 0 (an ad is not part of the game) and stand still while the
// application is paused.
//
// What happens is scripted per ad kind: a queue of load outcomes and a queue of show outcomes, each
// taken one per load or show; when a queue is empty its default applies. The defaults (also after
// Reset) are the game's: every load fills after LOAD_SECONDS and a shown card waits for the player.
class MediationSdk {
public:
    enum class AdKind { INTERSTITIAL, REWARDED, BANNER };
    enum class BannerPosition { TOP_CENTER, BOTTOM_CENTER };

    // Error codes. NO_CONNECTION is the code the game treats as "no internet".
    static constexpr int ERROR_NO_FILL = 204;
    static constexpr int ERROR_NO_CONNECTION = 520;
    static constexpr int ERROR_TIMEOUT = -1001;
    static constexpr int ERROR_INTERNAL = -5001;
    static constexpr int ERROR_NOT_INITIALIZED = -5601;
    static constexpr int ERROR_AD_NOT_READY = -24;
    static constexpr int ERROR_FULLSCREEN_AD_ALREADY_SHOWING = -23;

    static constexpr double INITIALIZE_SECONDS = 0.2;
    static constexpr double LOAD_SECONDS = 1.0;
    // The interstitial's close button appears this long after the card.
    static constexpr double INTERSTITIAL_CLOSE_SECONDS = 3.0;
    // The rewarded video's countdown; closing before its end is a skip (hidden without a reward).
    static constexpr double REWARDED_COUNTDOWN_SECONDS = 5.0;
    static constexpr double BANNER_REFRESH_SECONDS = 30.0;

    // Names of the ad formats in the ad records.
    static constexpr const char* FORMAT_INTERSTITIAL = "INTER";
    static constexpr const char* FORMAT_REWARDED = "REWARDED";
    static constexpr const char* FORMAT_BANNER = "BANNER";

    // One loaded ad, as the SDK describes it to the game.
    struct AdInfo {
        std::string adUnitIdentifier;
        std::string adFormat;
        std::string networkName;
        std::string networkPlacement;
        // The placement text of the show; empty until shown.
        std::string placement;
        std::string creativeIdentifier;
        double revenue = 0.0;
        std::string revenuePrecision;
    };
    struct ErrorInfo {
        int code = 0;
        std::string message;
    };
    struct Reward {
        std::string label;
        int amount = 0;
    };
    struct SdkConfiguration {
        std::string countryCode;
    };

    // Notifications of a full-screen kind; onReceivedReward is for rewarded units only. Unset
    // members are skipped.
    struct FullscreenListener {
        std::function<void(const std::string& adUnit, const AdInfo&)> onLoaded;
        std::function<void(const std::string& adUnit, const ErrorInfo&)> onLoadFailed;
        std::function<void(const std::string& adUnit, const AdInfo&)> onDisplayed;
        std::function<void(const std::string& adUnit, const ErrorInfo&, const AdInfo&)> onDisplayFailed;
        std::function<void(const std::string& adUnit, const AdInfo&)> onClicked;
        std::function<void(const std::string& adUnit, const AdInfo&)> onHidden;
        std::function<void(const std::string& adUnit, const AdInfo&)> onRevenuePaid;
        std::function<void(const std::string& adUnit, const Reward&, const AdInfo&)> onReceivedReward;
    };
    struct BannerListener {
        std::function<void(const std::string& adUnit, const AdInfo&)> onLoaded;
        std::function<void(const std::string& adUnit, const ErrorInfo&)> onLoadFailed;
        std::function<void(const std::string& adUnit, const AdInfo&)> onClicked;
        std::function<void(const std::string& adUnit, const AdInfo&)> onExpanded;
        std::function<void(const std::string& adUnit, const AdInfo&)> onCollapsed;
        std::function<void(const std::string& adUnit, const AdInfo&)> onRevenuePaid;
    };

    // What one load does: fill after delaySeconds, or fail after it with failure's code (a no-fill
    // is ERROR_NO_FILL). Empty fields of ad take the stand-in's values.
    struct LoadStep {
        double delaySeconds = LOAD_SECONDS;
        std::optional<ErrorInfo> failure;
        AdInfo ad;

        static LoadStep Fill(double delaySeconds = LOAD_SECONDS);
        static LoadStep NoFill(double delaySeconds = LOAD_SECONDS);
        static LoadStep Fail(int code, std::string message, double delaySeconds = LOAD_SECONDS);
    };
    // What one show of a loaded full-screen ad does.
    struct ShowStep {
        enum class RewardTiming {
            // At the end of the countdown, while the card still shows.
            AT_END,
            // Earned at the end of the countdown but delivered rewardDelaySeconds after hidden
            // (a late reward); a skipped video earns none either way.
            AFTER_CLOSE,
            // Never delivered, even for a video watched to the end.
            NEVER
        };
        // The display fails with this error instead of showing the card (the ad is used up).
        std::optional<ErrorInfo> displayFailure;
        // The scripted player presses close this long after the card appeared (as soon as the close
        // button is there, for an interstitial); unset waits for a real press.
        std::optional<double> closeAfterSeconds;
        // The scripted player clicks the ad this long after the card appeared.
        std::optional<double> clickAfterSeconds;
        RewardTiming reward = RewardTiming::AT_END;
        double rewardDelaySeconds = 0.0;

        static ShowStep WaitForPlayer() { return {}; }
        static ShowStep CloseAfter(double seconds);
        static ShowStep DisplayFails(int code, std::string message);
    };

    // --- the SDK's calls -------------------------------------------------------------------------
    static void SetSdkKey(const std::string& key);
    static const std::string& GetSdkKey();
    // initialized gets the configuration once, later, from the main-thread queue (each caller once;
    // a call after the start answers on the next frame).
    static void InitializeSdk(std::function<void(const SdkConfiguration&)> initialized);
    static bool IsInitialized();
    static SdkConfiguration GetSdkConfiguration();
    static void SetHasUserConsent(bool consent);
    static bool HasUserConsent();
    // False until SetHasUserConsent is called.
    static bool IsUserConsentSet();

    // A load while the unit is loading, or holds a loaded ad, does nothing (the SDK logs it). A load
    // before the start fails with ERROR_NOT_INITIALIZED.
    static void LoadInterstitial(const std::string& adUnit);
    static bool IsInterstitialReady(const std::string& adUnit);
    // A show that cannot show (not started, nothing loaded, another card up) reports display failed.
    static void ShowInterstitial(const std::string& adUnit, const std::string& placement);
    static void LoadRewardedAd(const std::string& adUnit);
    static bool IsRewardedAdReady(const std::string& adUnit);
    static void ShowRewardedAd(const std::string& adUnit, const std::string& placement);

    // The banner loads when created; it shows its strip while shown and loaded, and reports one
    // impression (revenue paid) per loaded ad that is seen. While shown it loads a new ad every
    // BANNER_REFRESH_SECONDS (SetBannerRefreshSeconds). A show of a banner whose load failed loads
    // again.
    static void CreateBanner(const std::string& adUnit, BannerPosition position);
    static void SetBannerBackgroundColor(const std::string& adUnit, Engine::Color color);
    static void ShowBanner(const std::string& adUnit);
    static void HideBanner(const std::string& adUnit);
    static void UpdateBannerPosition(const std::string& adUnit, BannerPosition position);
    static void DestroyBanner(const std::string& adUnit);

    // One listener per kind; returns the one it replaces. A listener set to empty hears nothing.
    static FullscreenListener SetInterstitialListener(FullscreenListener listener);
    static FullscreenListener SetRewardedListener(FullscreenListener listener);
    static BannerListener SetBannerListener(BannerListener listener);

    // --- what the cards show (handed in by the game before it starts the SDK) ----------------------
    struct Creative {
        std::string title = "Sponsored";
        std::string tagline = "A game you might like";
        std::string callToAction = "Play now";
        // Background of the artwork and its lighter second tone, the call-to-action's colour.
        Engine::Color primary = Engine::Color::FromRgba(0x3B5BDBFF);
        Engine::Color secondary = Engine::Color::FromRgba(0x91A7FFFF);
        Engine::Color accent = Engine::Color::FromRgba(0xFFB020FF);
        // A PNG or JPEG drawn as the artwork; without one (or when it cannot be read) the artwork is
        // drawn from the colours.
        std::string picturePath;
    };
    static void SetCreative(Creative creative);
    static const Creative& GetCreative();

    // --- the player, for tests and the overlay ----------------------------------------------------
    static bool IsFullscreenAdShowing();
    // The kind of the card up; only meaningful while IsFullscreenAdShowing().
    static AdKind ShowingKind();
    // Counts the cards shown since the start (or Reset): a new number is a new card.
    static uint64_t CardSerial();
    // Seconds the card up has been shown (the overlay's clock).
    static double ShowingSeconds();
    // The interstitial's close button is there; a rewarded card's is there from the start.
    static bool IsCloseButtonShown();
    // Whole seconds left on the rewarded countdown, rounded up; 0 when it has ended or no rewarded
    // card is up.
    static int RewardCountdownSeconds();
    // The close button: false (nothing happens) when no card is up or the button is not there yet.
    static bool PressClose();
    // A click on the card up, else on the banner shown; false when neither is there.
    static bool PressAd();
    static bool IsBannerShowing(const std::string& adUnit);
    // The banner strip on screen now (shown and loaded), if any, and where.
    static bool IsBannerStripVisible();
    static BannerPosition BannerStripPosition();
    static Engine::Color BannerBackgroundColor();

    // --- scripting --------------------------------------------------------------------------------
    static void QueueLoad(AdKind kind, LoadStep step);
    static void SetDefaultLoad(AdKind kind, LoadStep step);
    static void QueueShow(AdKind kind, ShowStep step);
    static void SetDefaultShow(AdKind kind, ShowStep step);
    static void SetInitializeSeconds(double seconds);
    static void SetCountryCode(const std::string& countryCode);
    // 0 switches the banner's refresh off.
    static void SetBannerRefreshSeconds(double seconds);

    // Forgets everything: units, listeners, scripts, consent, the creative, the overlay.
    static void Reset();

    // The overlay's clock: called once a frame with the unscaled seconds that passed (0 while the
    // application is paused). Runs what became due.
    static void Advance(double seconds);

    MediationSdk() = delete;
};

} // namespace Platform
