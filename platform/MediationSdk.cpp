/*
 * Keeps the whole simulated ad service in one static State and drives it from a clock that moves
 * only in Advance. A load or show takes a scripted step, and waits become timers. Advance runs the
 * timers that are due and then steps the card on screen. Results reach the game through Deliver,
 * which posts them to the main-thread queue with the epoch of that moment, so Reset can silence
 * work already under way. The overlay reads the same State through the getters and feeds presses
 * back through PressClose and PressAd.
 */
#include "platform/MediationSdk.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Time.h"
#include "platform/DeviceLocation.h"
#include "platform/MediationOverlay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Platform {

namespace {

using Kind = MediationSdk::AdKind;
using AdInfo = MediationSdk::AdInfo;
using ErrorInfo = MediationSdk::ErrorInfo;

// Must cover every AdKind value, because Index uses the enum value directly as a position in
// State::scripts.
constexpr int KIND_COUNT = 3;
// Added to due-time comparisons because summed frame times can fall just short of a round value.
// Ten frames of 0.1 add up to slightly less than 1.0, and without the slack a one-second load
// would wait for an eleventh frame.
constexpr double TOLERANCE = Engine::Time::WAIT_TOLERANCE;
// Timers run in due order; one run may add more, so a frame's walk is bounded all the same.
constexpr int MAX_TIMERS_PER_ADVANCE = 1000;

// The queued outcomes of one ad kind, shared by all its ad units. A step goes to whichever unit
// loads or shows next.
struct Script {
    std::deque<MediationSdk::LoadStep> loads;
    MediationSdk::LoadStep defaultLoad;
    std::deque<MediationSdk::ShowStep> shows;
    MediationSdk::ShowStep defaultShow;
};

// A full-screen unit is idle, loading or holding one ad. LoadFullscreen refuses to start in the
// last two states, so loading and loaded are not set together.
struct FullscreenUnit {
    bool loading = false;
    std::optional<AdInfo> loaded;
};

// Unlike a full-screen unit, a banner may be loading while it still holds an ad: a refresh fetches
// the next one behind the ad on screen.
struct Banner {
    MediationSdk::BannerPosition position = MediationSdk::BannerPosition::BOTTOM_CENTER;
    Engine::Color background = Engine::Colors::BLACK;
    bool shown = false;
    bool loading = false;
    std::optional<AdInfo> loaded;
    // Belongs to the ad in loaded: cleared when a new ad arrives and set once that ad has been
    // seen.
    bool impressionReported = false;
    // Changes whenever the banner is hidden, so a refresh armed while it showed goes quiet.
    uint64_t showToken = 0;
};

struct Card {
    Kind kind = Kind::INTERSTITIAL;
    std::string adUnit;
    AdInfo ad;
    MediationSdk::ShowStep step;
    double shownAt = 0.0;
    // Set once when the countdown ends, whatever the reward timing. It stops a second AT_END
    // reward and tells CloseCard whether a late one is due.
    bool rewardEarned = false;
    bool scriptedClickDone = false;
};

// Work to run once State::now reaches due. Order is a running number that keeps timers with equal
// due times in the order they were armed.
struct Timer {
    double due = 0.0;
    uint64_t order = 0;
    std::function<void()> run;
};

struct State {
    // Notifications queued before a Reset are dropped when they arrive.
    uint64_t epoch = 0;
    std::string sdkKey;
    bool initialized = false;
    bool initializing = false;
    // Callers still waiting for the start. InitializeSdk empties the list when it answers, so each
    // callback is used once.
    std::vector<std::function<void(const MediationSdk::SdkConfiguration&)>> initCallbacks;
    double initializeSeconds = MediationSdk::INITIALIZE_SECONDS;
    std::string countryCode;
    std::optional<bool> consent;

    MediationSdk::FullscreenListener interstitialListener;
    MediationSdk::FullscreenListener rewardedListener;
    MediationSdk::BannerListener bannerListener;

    Script scripts[KIND_COUNT];
    std::map<std::string, FullscreenUnit> interstitials;
    std::map<std::string, FullscreenUnit> rewardeds;
    std::map<std::string, Banner> banners;
    double bannerRefreshSeconds = MediationSdk::BANNER_REFRESH_SECONDS;

    std::optional<Card> card;
    uint64_t cardSerial = 0;
    MediationSdk::Creative creative;

    // Seconds since the start or the last Reset, moved only by Advance. Timer due times and
    // Card::shownAt are points on this clock.
    double now = 0.0;
    uint64_t timerOrder = 0;
    // Kept unsorted; Advance searches for the earliest entry each time.
    std::vector<Timer> timers;
    uint64_t creativeCounter = 0;
};

// Built on first use. Reset assigns a new value in place, so a State reference held across a Reset
// still refers to the live state, but pointers to units or banners inside it do not survive.
State& S() {
    static State state;
    return state;
}

int Index(Kind kind) {
    return static_cast<int>(kind);
}

// Meant for the two full-screen kinds only: any kind other than INTERSTITIAL gets the rewarded
// map. Banners have a map of their own.
std::map<std::string, FullscreenUnit>& UnitsOf(Kind kind) {
    return kind == Kind::INTERSTITIAL ? S().interstitials : S().rewardeds;
}

const char* FormatOf(Kind kind) {
    switch (kind) {
    case Kind::INTERSTITIAL:
        return MediationSdk::FORMAT_INTERSTITIAL;
    case Kind::REWARDED:
        return MediationSdk::FORMAT_REWARDED;
    case Kind::BANNER:
        break;
    }
    return MediationSdk::FORMAT_BANNER;
}

// Hands work to the main-thread queue; it does nothing when the SDK was reset meanwhile.
void Deliver(std::function<void()> work) {
    Engine::MainThreadQueue::Post([epoch = S().epoch, work = std::move(work)] {
        if (epoch == S().epoch) {
            work();
        }
    });
}

// Calls a listener member as it is when the notification arrives (a unit that went away has
// cleared its listener by then). The member is copied first: a handler may replace its listener.
template <class Listener, class Member, class... Args>
void Notify(Listener& (*listener)(), Member member, Args... args) {
    // The arguments are held by value, so a notification can arrive after its card has closed or
    // its banner is gone. Holding references to those records here would leave them dangling.
    Deliver([listener, member, args...] {
        auto handler = listener().*member;
        if (handler) {
            handler(args...);
        }
    });
}

MediationSdk::FullscreenListener& InterstitialListener() {
    return S().interstitialListener;
}
MediationSdk::FullscreenListener& RewardedListener() {
    return S().rewardedListener;
}
MediationSdk::BannerListener& BannerListenerOf() {
    return S().bannerListener;
}
using FullscreenListenerGetter = MediationSdk::FullscreenListener& (*)();
// Returns a function instead of a listener, so that Notify looks the listener up on arrival and
// not when the event is posted.
FullscreenListenerGetter FullscreenGetter(Kind kind) {
    return kind == Kind::INTERSTITIAL ? &InterstitialListener : &RewardedListener;
}

// A negative delay counts as zero. Work armed from inside a timer counts from the end of the
// current frame, not from that timer's due time, and with no delay it still runs in the same
// Advance.
void After(double seconds, std::function<void()> run) {
    MediationOverlay::Ensure();
    S().timers.push_back({S().now + std::max(0.0, seconds), S().timerOrder++, std::move(run)});
}

// Fills only the fields the script left blank, so a test can fix one value and take the rest from
// here. The creative counter moves on only when an identifier is needed, and is shared by all
// kinds.
AdInfo CompleteAd(AdInfo ad, Kind kind, const std::string& adUnit) {
    if (ad.adUnitIdentifier.empty()) {
        ad.adUnitIdentifier = adUnit;
    }
    if (ad.adFormat.empty()) {
        ad.adFormat = FormatOf(kind);
    }
    if (ad.networkName.empty()) {
        ad.networkName = "Desktop Stand-in";
    }
    if (ad.networkPlacement.empty()) {
        ad.networkPlacement = std::string("standin-") + FormatOf(kind);
    }
    if (ad.creativeIdentifier.empty()) {
        ad.creativeIdentifier = "creative-" + std::to_string(++S().creativeCounter);
    }
    // Zero means "not set", so a script cannot produce an ad that reports a revenue of exactly 0.
    if (ad.revenue == 0.0) {
        ad.revenue = kind == Kind::BANNER ? 0.0005 : kind == Kind::REWARDED ? 0.012 : 0.008;
    }
    if (ad.revenuePrecision.empty()) {
        ad.revenuePrecision = "estimated";
    }
    return ad;
}

// Takes the step when a load starts, not when it ends. With one NoFill queued, the first load
// fails and the second uses the default, which is copied and stays in place. Loads turned away
// earlier use up no step.
MediationSdk::LoadStep NextLoad(Kind kind) {
    Script& script = S().scripts[Index(kind)];
    if (script.loads.empty()) {
        return script.defaultLoad;
    }
    MediationSdk::LoadStep step = std::move(script.loads.front());
    script.loads.pop_front();
    return step;
}

MediationSdk::ShowStep NextShow(Kind kind) {
    Script& script = S().scripts[Index(kind)];
    if (script.shows.empty()) {
        return script.defaultShow;
    }
    MediationSdk::ShowStep step = std::move(script.shows.front());
    script.shows.pop_front();
    return step;
}

ErrorInfo NotInitialized() {
    return {MediationSdk::ERROR_NOT_INITIALIZED, "The SDK has not finished starting"};
}

void LoadFullscreen(Kind kind, const std::string& adUnit) {
    // The lookup creates the unit's entry if it is new. Map entries do not move, so the reference
    // stays good while other units are added.
    const FullscreenUnit& existing = UnitsOf(kind)[adUnit];
    if (!S().initialized) {
        Notify(FullscreenGetter(kind), &MediationSdk::FullscreenListener::onLoadFailed, adUnit,
               NotInitialized());
        return;
    }
    if (existing.loading || existing.loaded) {
        Engine::Log::Info("MediationSdk: a load for '" + adUnit + "' is already under way or done");
        return;
    }
    UnitsOf(kind)[adUnit].loading = true;
    MediationSdk::LoadStep step = NextLoad(kind);
    After(step.delaySeconds, [kind, adUnit, step, epoch = S().epoch] {
        auto& units = UnitsOf(kind);
        auto found = units.find(adUnit);
        // The timer finds the unit again by name and checks that it is still waiting, because a
        // Reset or another change may have come between arming and firing.
        if (epoch != S().epoch || found == units.end() || !found->second.loading) {
            return;
        }
        found->second.loading = false;
        if (step.failure) {
            Notify(FullscreenGetter(kind), &MediationSdk::FullscreenListener::onLoadFailed, adUnit,
                   *step.failure);
            return;
        }
        const AdInfo ad = CompleteAd(step.ad, kind, adUnit);
        // Stored before the notification is posted, so an onLoaded handler already finds the unit
        // ready and may show it at once.
        found->second.loaded = ad;
        Notify(FullscreenGetter(kind), &MediationSdk::FullscreenListener::onLoaded, adUnit, ad);
    });
}

bool IsReady(Kind kind, const std::string& adUnit) {
    const auto& units = UnitsOf(kind);
    const auto found = units.find(adUnit);
    return S().initialized && found != units.end() && found->second.loaded.has_value();
}

void ShowFullscreen(Kind kind, const std::string& adUnit, const std::string& placement) {
    const FullscreenListenerGetter listener = FullscreenGetter(kind);
    const auto failed = [&](ErrorInfo error, AdInfo ad) {
        Notify(listener, &MediationSdk::FullscreenListener::onDisplayFailed, adUnit, std::move(error),
               std::move(ad));
    };
    // The record sent with failures that happen before an ad is taken: it carries the unit, format
    // and placement, and leaves the other fields empty.
    AdInfo blank;
    blank.adUnitIdentifier = adUnit;
    blank.adFormat = FormatOf(kind);
    blank.placement = placement;
    if (!S().initialized) {
        failed(NotInitialized(), blank);
        return;
    }
    // The checks up to the missing ad take nothing: a show refused because another card is up
    // keeps its loaded ad and leaves the queued show step for the next attempt.
    if (S().card) {
        failed({MediationSdk::ERROR_FULLSCREEN_AD_ALREADY_SHOWING, "Another full-screen ad is showing"},
               blank);
        return;
    }
    auto& units = UnitsOf(kind);
    auto found = units.find(adUnit);
    if (found == units.end() || !found->second.loaded) {
        failed({MediationSdk::ERROR_AD_NOT_READY, "No ad is loaded for this unit"}, blank);
        return;
    }
    // The ad is used up by the attempt, shown or not: the game loads the next one.
    AdInfo ad = std::move(*found->second.loaded);
    // Moving the ad out leaves the optional still holding an emptied record, so without this reset
    // IsReady would go on answering true.
    found->second.loaded.reset();
    ad.placement = placement;
    MediationSdk::ShowStep step = NextShow(kind);
    if (step.displayFailure) {
        failed(*step.displayFailure, ad);
        return;
    }
    S().card = Card{kind, adUnit, ad, std::move(step), S().now, false, false};
    // Lets an observer tell two cards apart even when one closes and the next opens between two of
    // its looks.
    ++S().cardSerial;
    // The card covers the game: its keys stop there as its pointer hits do.
    Engine::Input::SetCaptured(true);
    MediationOverlay::Ensure();
    Notify(listener, &MediationSdk::FullscreenListener::onDisplayed, adUnit, ad);
    Notify(listener, &MediationSdk::FullscreenListener::onRevenuePaid, adUnit, ad);
}

// Rewarded cards can be closed from the first moment; leaving early costs the reward, not a wait.
double CloseButtonDelay(Kind kind) {
    return kind == Kind::INTERSTITIAL ? MediationSdk::INTERSTITIAL_CLOSE_SECONDS : 0.0;
}

// Needs a card to be up; PressClose and StepCard check that first. The card is moved out and
// cleared before anything is posted, so an onHidden handler can show the next ad without meeting
// the "already showing" error.
void CloseCard() {
    Card card = std::move(*S().card);
    S().card.reset();
    Engine::Input::SetCaptured(false);
    const FullscreenListenerGetter listener = FullscreenGetter(card.kind);
    Notify(listener, &MediationSdk::FullscreenListener::onHidden, card.adUnit, card.ad);
    if (card.kind == Kind::REWARDED && card.rewardEarned &&
        card.step.reward == MediationSdk::ShowStep::RewardTiming::AFTER_CLOSE) {
        // The delay counts from the close: a card closed at 6.0 with a delay of 2 has its reward
        // timer due at 8.0. The unit and ad are copied because the card is gone by then.
        After(card.step.rewardDelaySeconds, [adUnit = card.adUnit, ad = card.ad, epoch = S().epoch] {
            if (epoch == S().epoch) {
                Notify(&RewardedListener, &MediationSdk::FullscreenListener::onReceivedReward, adUnit,
                       MediationSdk::Reward{"coins", 1}, ad);
            }
        });
    }
}

void ClickCard() {
    const Card& card = *S().card;
    Notify(FullscreenGetter(card.kind), &MediationSdk::FullscreenListener::onClicked, card.adUnit, card.ad);
}

// The card's own clock: the countdown's end and the scripted player's presses.
void StepCard() {
    if (!S().card) {
        return;
    }
    Card& card = *S().card;
    const double elapsed = S().now - card.shownAt;
    // Runs before the close check below, so a scripted close at exactly 5 seconds still earns the
    // reward. Closing first would turn a full watch into a skip.
    if (card.kind == Kind::REWARDED && !card.rewardEarned &&
        elapsed + TOLERANCE >= MediationSdk::REWARDED_COUNTDOWN_SECONDS) {
        card.rewardEarned = true;
        if (card.step.reward == MediationSdk::ShowStep::RewardTiming::AT_END) {
            Notify(&RewardedListener, &MediationSdk::FullscreenListener::onReceivedReward, card.adUnit,
                   MediationSdk::Reward{"coins", 1}, card.ad);
        }
    }
    // Clicks come before closing, so when one long frame passes both times the click is still
    // reported, ahead of onHidden.
    if (card.step.clickAfterSeconds && !card.scriptedClickDone &&
        elapsed + TOLERANCE >= *card.step.clickAfterSeconds) {
        card.scriptedClickDone = true;
        ClickCard();
    }
    // The script cannot beat the close button. For an interstitial, a close after 1 second waits
    // until 3; for a rewarded card it happens at 1 second, with no reward.
    if (card.step.closeAfterSeconds &&
        elapsed + TOLERANCE >= std::max(*card.step.closeAfterSeconds, CloseButtonDelay(card.kind))) {
        CloseCard();
    }
}

// The pointer is good until the banner is destroyed or the state is reset. Timers therefore keep
// the unit's name and search again when they fire.
Banner* FindBanner(const std::string& adUnit) {
    const auto found = S().banners.find(adUnit);
    return found == S().banners.end() ? nullptr : &found->second;
}

void LoadBanner(const std::string& adUnit);

// While shown, the banner loads its next ad after the refresh time.
void ArmBannerRefresh(const std::string& adUnit) {
    const Banner* banner = FindBanner(adUnit);
    if (banner == nullptr || S().bannerRefreshSeconds <= 0.0) {
        return;
    }
    // The token ties the refresh to this stretch of being shown. Armed with token 0, then hidden
    // (token 1) and shown again, the old timer no longer matches and only the newly armed one
    // loads; otherwise each hide and show would add another refresh chain.
    After(S().bannerRefreshSeconds, [adUnit, token = banner->showToken, epoch = S().epoch] {
        Banner* current = FindBanner(adUnit);
        if (epoch == S().epoch && current != nullptr && current->shown && current->showToken == token) {
            LoadBanner(adUnit);
        }
    });
}

// One impression per loaded ad that is seen.
void CountBannerImpression(const std::string& adUnit) {
    // Reached both when an ad arrives and when the banner is shown, since either can come last.
    // Arming the refresh here closes the loop: an impression leads to a load, and the new ad to
    // the next impression.
    Banner* banner = FindBanner(adUnit);
    if (banner == nullptr || !banner->shown || !banner->loaded || banner->impressionReported) {
        return;
    }
    banner->impressionReported = true;
    Notify(&BannerListenerOf, &MediationSdk::BannerListener::onRevenuePaid, adUnit, *banner->loaded);
    ArmBannerRefresh(adUnit);
}

void LoadBanner(const std::string& adUnit) {
    Banner* banner = FindBanner(adUnit);
    // Only a load under way blocks another one. An ad already held does not, because a refresh has
    // to replace it.
    if (banner == nullptr || banner->loading) {
        return;
    }
    if (!S().initialized) {
        Notify(&BannerListenerOf, &MediationSdk::BannerListener::onLoadFailed, adUnit, NotInitialized());
        return;
    }
    banner->loading = true;
    MediationSdk::LoadStep step = NextLoad(Kind::BANNER);
    After(step.delaySeconds, [adUnit, step, epoch = S().epoch] {
        Banner* current = FindBanner(adUnit);
        if (epoch != S().epoch || current == nullptr || !current->loading) {
            return;
        }
        current->loading = false;
        if (step.failure) {
            // A banner that showed an ad keeps it.
            Notify(&BannerListenerOf, &MediationSdk::BannerListener::onLoadFailed, adUnit, *step.failure);
            return;
        }
        // The previous ad stays visible until this assignment. If the banner is hidden now, the
        // call below counts nothing and ShowBanner counts the impression later.
        current->loaded = CompleteAd(step.ad, Kind::BANNER, adUnit);
        current->impressionReported = false;
        Notify(&BannerListenerOf, &MediationSdk::BannerListener::onLoaded, adUnit, *current->loaded);
        CountBannerImpression(adUnit);
    });
}

// When several banners are shown and loaded, the first by ad unit name wins, which is the map's
// order. PressAd walks the map the same way, so clicks go to the banner whose position and colour
// are reported.
const Banner* VisibleBanner() {
    for (const auto& [unit, banner] : S().banners) {
        if (banner.shown && banner.loaded) {
            return &banner;
        }
    }
    return nullptr;
}

std::string DefaultCountry() {
    std::string country = DeviceLocation::GetCountry();
    // Accepts two letters and nothing else: "de" becomes "DE", while "D1" or a three-letter code
    // gives "US". The casts matter because isalpha and toupper are undefined for negative char
    // values.
    if (country.size() != 2 || !std::isalpha(static_cast<unsigned char>(country[0])) ||
        !std::isalpha(static_cast<unsigned char>(country[1]))) {
        return "US";
    }
    for (char& c : country) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return country;
}

} // namespace

MediationSdk::LoadStep MediationSdk::LoadStep::Fill(double delaySeconds) {
    LoadStep step;
    step.delaySeconds = delaySeconds;
    return step;
}

MediationSdk::LoadStep MediationSdk::LoadStep::NoFill(double delaySeconds) {
    return Fail(ERROR_NO_FILL, "No fill", delaySeconds);
}

MediationSdk::LoadStep MediationSdk::LoadStep::Fail(int code, std::string message, double delaySeconds) {
    LoadStep step;
    step.delaySeconds = delaySeconds;
    step.failure = ErrorInfo{code, std::move(message)};
    return step;
}

MediationSdk::ShowStep MediationSdk::ShowStep::CloseAfter(double seconds) {
    ShowStep step;
    step.closeAfterSeconds = seconds;
    return step;
}

MediationSdk::ShowStep MediationSdk::ShowStep::DisplayFails(int code, std::string message) {
    ShowStep step;
    step.displayFailure = ErrorInfo{code, std::move(message)};
    return step;
}

void MediationSdk::SetSdkKey(const std::string& key) {
    S().sdkKey = key;
}

const std::string& MediationSdk::GetSdkKey() {
    return S().sdkKey;
}

void MediationSdk::InitializeSdk(std::function<void(const SdkConfiguration&)> initialized) {
    State& state = S();
    if (initialized) {
        state.initCallbacks.push_back(std::move(initialized));
    }
    // Answers everyone waiting. The list is emptied first, and each callback goes out as its own
    // delivery, which reads the configuration on arrival, so a country code set in between is the
    // one reported.
    const auto answer = [] {
        std::vector<std::function<void(const SdkConfiguration&)>> callbacks = std::move(S().initCallbacks);
        S().initCallbacks.clear();
        for (auto& callback : callbacks) {
            Deliver([callback = std::move(callback)] { callback(GetSdkConfiguration()); });
        }
    };
    if (state.initialized) {
        answer();
        return;
    }
    // A start is already running; the callback stored above is answered when it ends, and no
    // second timer is armed.
    if (state.initializing) {
        return;
    }
    state.initializing = true;
    After(state.initializeSeconds, [answer, epoch = state.epoch] {
        if (epoch != S().epoch) {
            return;
        }
        S().initializing = false;
        S().initialized = true;
        answer();
    });
}

bool MediationSdk::IsInitialized() {
    return S().initialized;
}

MediationSdk::SdkConfiguration MediationSdk::GetSdkConfiguration() {
    // Looked up on first need and then kept, so the answer stays the same until SetCountryCode or
    // Reset. A code set by hand is used exactly as given.
    if (S().countryCode.empty()) {
        S().countryCode = DefaultCountry();
    }
    return {S().countryCode};
}

void MediationSdk::SetHasUserConsent(bool consent) {
    S().consent = consent;
}

bool MediationSdk::HasUserConsent() {
    // Unset and refused both read as false; IsUserConsentSet tells them apart.
    return S().consent.value_or(false);
}

bool MediationSdk::IsUserConsentSet() {
    return S().consent.has_value();
}

void MediationSdk::LoadInterstitial(const std::string& adUnit) {
    LoadFullscreen(AdKind::INTERSTITIAL, adUnit);
}

bool MediationSdk::IsInterstitialReady(const std::string& adUnit) {
    return IsReady(AdKind::INTERSTITIAL, adUnit);
}

void MediationSdk::ShowInterstitial(const std::string& adUnit, const std::string& placement) {
    ShowFullscreen(AdKind::INTERSTITIAL, adUnit, placement);
}

void MediationSdk::LoadRewardedAd(const std::string& adUnit) {
    LoadFullscreen(AdKind::REWARDED, adUnit);
}

bool MediationSdk::IsRewardedAdReady(const std::string& adUnit) {
    return IsReady(AdKind::REWARDED, adUnit);
}

void MediationSdk::ShowRewardedAd(const std::string& adUnit, const std::string& placement) {
    ShowFullscreen(AdKind::REWARDED, adUnit, placement);
}

void MediationSdk::CreateBanner(const std::string& adUnit, BannerPosition position) {
    // A repeated create leaves the existing banner as it was, including its position.
    if (FindBanner(adUnit) != nullptr) {
        Engine::Log::Info("MediationSdk: the banner '" + adUnit + "' exists already");
        return;
    }
    Banner& banner = S().banners[adUnit];
    banner.position = position;
    // The load starts while the banner is still hidden, so an ad may be ready by the first
    // ShowBanner.
    LoadBanner(adUnit);
}

void MediationSdk::SetBannerBackgroundColor(const std::string& adUnit, Engine::Color color) {
    if (Banner* banner = FindBanner(adUnit)) {
        banner->background = color;
    }
}

void MediationSdk::ShowBanner(const std::string& adUnit) {
    Banner* banner = FindBanner(adUnit);
    if (banner == nullptr) {
        Engine::Log::Warning("MediationSdk: no banner '" + adUnit + "' to show; create it first");
        return;
    }
    if (banner->shown) {
        return;
    }
    // Set before the branches below because CountBannerImpression ignores a banner that is not
    // shown. Without an ad, a load is started or the running one awaited; an ad already counted
    // only needs its refresh armed again, since hiding cancelled it; an unseen ad is counted now.
    banner->shown = true;
    MediationOverlay::Ensure();
    if (!banner->loaded) {
        LoadBanner(adUnit);
    } else if (banner->impressionReported) {
        ArmBannerRefresh(adUnit);
    } else {
        CountBannerImpression(adUnit);
    }
}

void MediationSdk::HideBanner(const std::string& adUnit) {
    if (Banner* banner = FindBanner(adUnit)) {
        // The loaded ad and any load under way are kept, so showing the banner again can bring
        // back the same ad without a second impression.
        banner->shown = false;
        ++banner->showToken;
    }
}

void MediationSdk::UpdateBannerPosition(const std::string& adUnit, BannerPosition position) {
    if (Banner* banner = FindBanner(adUnit)) {
        banner->position = position;
    }
}

void MediationSdk::DestroyBanner(const std::string& adUnit) {
    S().banners.erase(adUnit);
}

MediationSdk::FullscreenListener MediationSdk::SetInterstitialListener(FullscreenListener listener) {
    // Takes effect for notifications already posted too, since these look up the listener on
    // arrival.
    return std::exchange(S().interstitialListener, std::move(listener));
}

MediationSdk::FullscreenListener MediationSdk::SetRewardedListener(FullscreenListener listener) {
    return std::exchange(S().rewardedListener, std::move(listener));
}

MediationSdk::BannerListener MediationSdk::SetBannerListener(BannerListener listener) {
    return std::exchange(S().bannerListener, std::move(listener));
}

void MediationSdk::SetCreative(Creative creative) {
    S().creative = std::move(creative);
}

const MediationSdk::Creative& MediationSdk::GetCreative() {
    return S().creative;
}

bool MediationSdk::IsFullscreenAdShowing() {
    return S().card.has_value();
}

MediationSdk::AdKind MediationSdk::ShowingKind() {
    return S().card ? S().card->kind : AdKind::INTERSTITIAL;
}

uint64_t MediationSdk::CardSerial() {
    return S().cardSerial;
}

double MediationSdk::ShowingSeconds() {
    return S().card ? S().now - S().card->shownAt : 0.0;
}

bool MediationSdk::IsCloseButtonShown() {
    return S().card && ShowingSeconds() + TOLERANCE >= CloseButtonDelay(S().card->kind);
}

int MediationSdk::RewardCountdownSeconds() {
    if (!S().card || S().card->kind != AdKind::REWARDED) {
        return 0;
    }
    const double left = REWARDED_COUNTDOWN_SECONDS - ShowingSeconds();
    // Rounds up so that the display starts at 5 and reaches 0 only at the end: 1.2 seconds in, 3.8
    // are left and 4 is shown. Subtracting the tolerance first keeps 2 plus a tiny rounding error
    // from showing as 3.
    return left <= TOLERANCE ? 0 : static_cast<int>(std::ceil(left - TOLERANCE));
}

bool MediationSdk::PressClose() {
    if (!IsCloseButtonShown()) {
        return false;
    }
    // The same path as a scripted close, so a real press on a rewarded card 3 seconds in hides it
    // without a reward.
    CloseCard();
    return true;
}

bool MediationSdk::PressAd() {
    if (S().card) {
        ClickCard();
        return true;
    }
    // Repeats VisibleBanner's search because the notification needs the unit's name as well as the
    // banner.
    for (const auto& [unit, banner] : S().banners) {
        if (banner.shown && banner.loaded) {
            Notify(&BannerListenerOf, &BannerListener::onClicked, unit, *banner.loaded);
            return true;
        }
    }
    return false;
}

bool MediationSdk::IsBannerShowing(const std::string& adUnit) {
    const Banner* banner = FindBanner(adUnit);
    // True even before an ad has loaded; IsBannerStripVisible also asks for the ad.
    return banner != nullptr && banner->shown;
}

bool MediationSdk::IsBannerStripVisible() {
    return VisibleBanner() != nullptr;
}

MediationSdk::BannerPosition MediationSdk::BannerStripPosition() {
    const Banner* banner = VisibleBanner();
    return banner != nullptr ? banner->position : BannerPosition::BOTTOM_CENTER;
}

Engine::Color MediationSdk::BannerBackgroundColor() {
    const Banner* banner = VisibleBanner();
    return banner != nullptr ? banner->background : Engine::Colors::BLACK;
}

void MediationSdk::QueueLoad(AdKind kind, LoadStep step) {
    S().scripts[Index(kind)].loads.push_back(std::move(step));
}

void MediationSdk::SetDefaultLoad(AdKind kind, LoadStep step) {
    // Loads already started hold their own copy of the step and are not affected.
    S().scripts[Index(kind)].defaultLoad = std::move(step);
}

void MediationSdk::QueueShow(AdKind kind, ShowStep step) {
    S().scripts[Index(kind)].shows.push_back(std::move(step));
}

void MediationSdk::SetDefaultShow(AdKind kind, ShowStep step) {
    S().scripts[Index(kind)].defaultShow = std::move(step);
}

void MediationSdk::SetInitializeSeconds(double seconds) {
    S().initializeSeconds = seconds;
}

void MediationSdk::SetCountryCode(const std::string& countryCode) {
    S().countryCode = countryCode;
}

void MediationSdk::SetBannerRefreshSeconds(double seconds) {
    // Read when a refresh is armed; one armed earlier keeps its due time.
    S().bannerRefreshSeconds = seconds;
}

void MediationSdk::Reset() {
    // Input capture lives in the engine, not in State, so replacing the state alone would leave
    // the game's keys blocked.
    if (S().card) {
        Engine::Input::SetCaptured(false);
    }
    // The epoch has to survive the wipe and grow. A fresh State starts at 0, which would match
    // work posted in epoch 0 and let old notifications through.
    const uint64_t epoch = S().epoch + 1;
    S() = State{};
    S().epoch = epoch;
    MediationOverlay::Forget();
}

void MediationSdk::Advance(double seconds) {
    State& state = S();
    // Time moves to the end of the frame before any timer runs, so each of them sees the same now.
    // Negative steps are ignored.
    state.now += std::max(0.0, seconds);
    for (int ran = 0; ran < MAX_TIMERS_PER_ADVANCE; ++ran) {
        auto next =
            std::min_element(state.timers.begin(), state.timers.end(), [](const Timer& a, const Timer& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next == state.timers.end() || next->due > state.now + TOLERANCE) {
            break;
        }
        // Taken out and erased before it runs, because the work may arm new timers or call Reset,
        // and either can invalidate the iterator.
        std::function<void()> run = std::move(next->run);
        state.timers.erase(next);
        run();
    }
    // Comes after the timers, so a card shown by one of them is stepped in the same frame with
    // zero seconds elapsed. Timers armed by a close here wait for the next Advance.
    StepCard();
}

} // namespace Platform
