/*
 * Drives the ad SDK through scripted loads, shows and closes on a manual clock and checks what the
 * game hears, and when. A test starts the SDK, puts in a Recorder whose listeners turn
 * notifications into strings, runs a TestWorld forward and compares the list. Notifications are
 * expected on later frames and not inside the calls, so a test has to run the world between an
 * action and its check. The SDK's state is static, so the fixture resets it around each test, and
 * the scripted test does so for each row as well.
 */
#include "platform/MediationSdk.h"
#include "engine/Application.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Sdk = Platform::MediationSdk;
using Kind = Sdk::AdKind;

constexpr const char* INTER = "inter-unit";
constexpr const char* REWARD = "reward-unit";
constexpr const char* BANNER = "banner-unit";

// Every notification as "what:unit[:detail]@seconds" (seconds of the manual clock, to a tenth).
class Recorder {
public:
    // The listeners hold a bare pointer to this recorder, so it must stay where it is and outlive
    // every frame that can notify it. Making a second recorder puts its listeners in place of the
    // first one's.
    Recorder() {
        Sdk::SetInterstitialListener(Fullscreen("inter"));
        Sdk::SetRewardedListener(Fullscreen("reward"));
        Sdk::BannerListener banner;
        banner.onLoaded = [this](const std::string&, const Sdk::AdInfo&) { Add("banner loaded"); };
        banner.onLoadFailed = [this](const std::string&, const Sdk::ErrorInfo& e) {
            // Only the code is noted for a banner, so no fill reads "banner load failed 204"; the
            // fullscreen listeners add the message too.
            Add("banner load failed " + std::to_string(e.code));
        };
        banner.onClicked = [this](const std::string&, const Sdk::AdInfo&) { Add("banner clicked"); };
        banner.onRevenuePaid = [this](const std::string&, const Sdk::AdInfo&) { Add("banner revenue"); };
        Sdk::SetBannerListener(banner);
    }

    // Leaves an empty list behind, so the next check sees only what came after this one.
    // loadFailures and lastAd are not cleared.
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }
    // The same without the times.
    std::vector<std::string> TakeNames() {
        std::vector<std::string> names;
        for (const std::string& event : Take()) {
            names.push_back(event.substr(0, event.find('@')));
        }
        return names;
    }
    // The ad of the latest fullscreen load or display, whichever came last; the other
    // notifications leave it alone.
    Sdk::AdInfo lastAd;
    // Counts failed loads of both fullscreen kinds, but no banners and no failed displays. It only
    // grows, so the scripted test can compare it with its own count of reloads.
    size_t loadFailures = 0;

private:
    // Serves both fullscreen kinds. The lambdas copy kind, since the parameter may be gone by the
    // time they run, and it becomes the first word of each event.
    Sdk::FullscreenListener Fullscreen(const std::string& kind) {
        Sdk::FullscreenListener listener;
        listener.onLoaded = [this, kind](const std::string&, const Sdk::AdInfo& ad) {
            lastAd = ad;
            Add(kind + " loaded");
        };
        listener.onLoadFailed = [this, kind](const std::string&, const Sdk::ErrorInfo& e) {
            ++loadFailures;
            Add(kind + " load failed " + std::to_string(e.code) + " " + e.message);
        };
        listener.onDisplayed = [this, kind](const std::string&, const Sdk::AdInfo& ad) {
            lastAd = ad;
            Add(kind + " displayed");
        };
        listener.onDisplayFailed = [this, kind](const std::string&, const Sdk::ErrorInfo& e,
                                                const Sdk::AdInfo&) {
            Add(kind + " display failed " + std::to_string(e.code));
        };
        listener.onClicked = [this, kind](const std::string&, const Sdk::AdInfo&) { Add(kind + " clicked"); };
        listener.onHidden = [this, kind](const std::string&, const Sdk::AdInfo&) { Add(kind + " hidden"); };
        listener.onRevenuePaid = [this, kind](const std::string&, const Sdk::AdInfo&) {
            Add(kind + " revenue");
        };
        listener.onReceivedReward = [this, kind](const std::string&, const Sdk::Reward&, const Sdk::AdInfo&) {
            Add(kind + " reward");
        };
        return listener;
    }
    void Add(const std::string& what) {
        // Rounds before the text is cut, as cutting alone would turn 1.0999 into 1.0. Unscaled
        // time keeps the stamps free of the game's time scale.
        const double t = std::round(Engine::Time::UnscaledTimeSinceStart() * 10.0) / 10.0;
        std::string time = std::to_string(t);
        // to_string writes six decimals, so 4.1 comes as "4.100000"; keeping the point and one
        // digit after it leaves "4.1".
        time.erase(time.find('.') + 2);
        m_events.push_back(what + "@" + time);
    }
    std::vector<std::string> m_events;
};

class MediationSdkTest : public ::testing::Test {
protected:
    void SetUp() override { Sdk::Reset(); }
    // Runs when the test's own recorder is already gone but m_world still lives, so no frame may
    // run before this reset.
    void TearDown() override { Sdk::Reset(); }

    // Starts the SDK and runs until it has answered.
    void Start() {
        // The extra 0.1 s takes the run past the moment the answer is due. A failed assertion here
        // leaves only this helper and not the calling test; the same goes for LoadAndShow.
        Sdk::InitializeSdk([this](const Sdk::SdkConfiguration&) { m_started = true; });
        m_world.RunSeconds(Sdk::INITIALIZE_SECONDS + 0.1);
        ASSERT_TRUE(m_started);
    }

    Engine::TestWorld m_world;
    bool m_started = false;
};

TEST_F(MediationSdkTest, StartsLaterAndOnlyThenLoads) {
    Recorder recorder;
    bool answered = false;
    // Set before the start, so that the configuration handed to the callback carries it.
    Sdk::SetCountryCode("DE");
    Sdk::InitializeSdk([&](const Sdk::SdkConfiguration& configuration) {
        answered = true;
        EXPECT_EQ(configuration.countryCode, "DE");
    });
    // Asked for too early, the load is not held back until the start: it fails with -5601, and the
    // unit is still not ready once the SDK is up.
    Sdk::LoadInterstitial(INTER);
    EXPECT_FALSE(answered) << "answered inside the call";
    m_world.RunSeconds(Sdk::INITIALIZE_SECONDS + 0.1);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(Sdk::IsInitialized());
    EXPECT_EQ(recorder.TakeNames(),
              std::vector<std::string>{"inter load failed -5601 The SDK has not finished starting"});
    EXPECT_FALSE(Sdk::IsInterstitialReady(INTER));

    // A caller after the start is answered too, on a later frame.
    bool late = false;
    Sdk::InitializeSdk([&](const Sdk::SdkConfiguration&) { late = true; });
    EXPECT_FALSE(late);
    m_world.RunFrames(1);
    EXPECT_TRUE(late);
}

// One script per row: what the loads and the show do, and what the game hears in order.
TEST_F(MediationSdkTest, ScriptedLoadsAndShows) {
    struct Row {
        const char* name;
        Kind kind;
        std::vector<Sdk::LoadStep> loads;
        Sdk::ShowStep show;
        double runSeconds;
        std::vector<std::string> heard;
    };
    // The close at 6.0 s lies past the 5 s countdown, so the reward is earned, but it comes 0.3 s
    // after the close: displayed at 0.6, hidden at 6.6, rewarded at 6.9.
    Sdk::ShowStep lateReward = Sdk::ShowStep::CloseAfter(6.0);
    lateReward.reward = Sdk::ShowStep::RewardTiming::AFTER_CLOSE;
    lateReward.rewardDelaySeconds = 0.3;
    // 0.5 s is earlier than an interstitial can be closed, so the close waits for the button at 3
    // s: displayed at 0.6, clicked at 1.6, hidden at 3.6.
    Sdk::ShowStep clicked = Sdk::ShowStep::CloseAfter(0.5);
    clicked.clickAfterSeconds = 1.0;
    // Watched long enough for the reward, yet none is given, which sets this case apart from the
    // early close at 2.0 s.
    Sdk::ShowStep noReward = Sdk::ShowStep::CloseAfter(6.0);
    noReward.reward = Sdk::ShowStep::RewardTiming::NEVER;
    const std::vector<Row> rows = {
        {"interstitial fills, closed at the close button",
         Kind::INTERSTITIAL,
         {Sdk::LoadStep::Fill(1.0)},
         Sdk::ShowStep::CloseAfter(0.0),
         4.0,
         {"inter loaded@1.1", "inter displayed@1.1", "inter revenue@1.1", "inter hidden@4.1"}},
        {"no fill, then a fill",
         Kind::INTERSTITIAL,
         {Sdk::LoadStep::NoFill(0.5), Sdk::LoadStep::Fill(2.0)},
         Sdk::ShowStep::CloseAfter(3.0),
         4.0,
         {"inter load failed 204 No fill@0.6", "inter loaded@2.6", "inter displayed@2.6", "inter revenue@2.6",
          "inter hidden@5.6"}},
        {"load fails with its code",
         Kind::REWARDED,
         {Sdk::LoadStep::Fail(Sdk::ERROR_TIMEOUT, "timed out", 0.5)},
         {},
         0.0,
         {"reward load failed -1001 timed out@0.6"}},
        {"display fails with its code",
         Kind::REWARDED,
         {Sdk::LoadStep::Fill(0.5)},
         Sdk::ShowStep::DisplayFails(Sdk::ERROR_NO_CONNECTION, "offline"),
         1.0,
         {"reward loaded@0.6", "reward display failed 520@0.6"}},
        {"watched to the end, reward while it shows",
         Kind::REWARDED,
         {Sdk::LoadStep::Fill(0.5)},
         Sdk::ShowStep::CloseAfter(6.0),
         7.0,
         {"reward loaded@0.6", "reward displayed@0.6", "reward revenue@0.6", "reward reward@5.6",
          "reward hidden@6.6"}},
        {"late reward after the close",
         Kind::REWARDED,
         {Sdk::LoadStep::Fill(0.5)},
         lateReward,
         7.0,
         {"reward loaded@0.6", "reward displayed@0.6", "reward revenue@0.6", "reward hidden@6.6",
          "reward reward@6.9"}},
        {"closed early: a skip, no reward",
         Kind::REWARDED,
         {Sdk::LoadStep::Fill(0.5)},
         Sdk::ShowStep::CloseAfter(2.0),
         7.0,
         {"reward loaded@0.6", "reward displayed@0.6", "reward revenue@0.6", "reward hidden@2.6"}},
        {"watched but no reward delivered",
         Kind::REWARDED,
         {Sdk::LoadStep::Fill(0.5)},
         noReward,
         7.0,
         {"reward loaded@0.6", "reward displayed@0.6", "reward revenue@0.6", "reward hidden@6.6"}},
        {"a click while it shows",
         Kind::INTERSTITIAL,
         {Sdk::LoadStep::Fill(0.5)},
         clicked,
         4.0,
         {"inter loaded@0.6", "inter displayed@0.6", "inter revenue@0.6", "inter clicked@1.6",
          "inter hidden@3.6"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Engine::TestWorld world;
        // Steps or ads left over from the row before would shift this row's events, so the reset
        // comes before the new recorder and the new script.
        Sdk::Reset();
        Recorder recorder;
        Sdk::SetInitializeSeconds(0.1);
        Sdk::InitializeSdk(nullptr);
        // Just the start time set above, so the first load goes out at 0.1 s on the clock.
        world.RunSeconds(0.1);
        for (const Sdk::LoadStep& load : row.loads) {
            Sdk::QueueLoad(row.kind, load);
        }
        // In the row whose only load fails, this step is queued but not used, as no ad gets ready.
        Sdk::QueueShow(row.kind, row.show);
        const std::string unit = row.kind == Kind::INTERSTITIAL ? INTER : REWARD;
        const bool inter = row.kind == Kind::INTERSTITIAL;
        // The game's way: load; after a failure load again while the script has loads left; show once
        // ready.
        inter ? Sdk::LoadInterstitial(unit) : Sdk::LoadRewardedAd(unit);
        size_t reloads = 0;
        bool shown = false;
        // Ends with the first show or after 600 frames, so a script without a fill cannot hang the
        // test.
        for (int frame = 0; frame < 600 && !shown; ++frame) {
            world.RunFrames(1);
            if (inter ? Sdk::IsInterstitialReady(unit) : Sdk::IsRewardedAdReady(unit)) {
                inter ? Sdk::ShowInterstitial(unit, "here") : Sdk::ShowRewardedAd(unit, "here");
                shown = true;
            } else if (recorder.loadFailures > reloads && reloads + 1 < row.loads.size()) {
                // One reload for each failure heard, and none past the script, which would add
                // events the row does not list. With two loads, the first failure gives 1 > 0 and
                // 1 < 2, so a second load goes out; after that 2 < 2 stops it.
                ++reloads;
                inter ? Sdk::LoadInterstitial(unit) : Sdk::LoadRewardedAd(unit);
            }
        }
        world.RunSeconds(row.runSeconds);
        EXPECT_EQ(recorder.Take(), row.heard);
        EXPECT_FALSE(Sdk::IsFullscreenAdShowing());
    }
}

// Loads one ad of the kind and shows it; the card is up when this returns.
void LoadAndShow(const Engine::TestWorld& world, Kind kind) {
    const bool inter = kind == Kind::INTERSTITIAL;
    inter ? Sdk::LoadInterstitial(INTER) : Sdk::LoadRewardedAd(REWARD);
    // No step is queued for this load, so it takes the SDK's usual time; the 0.1 s goes past it.
    world.RunSeconds(Sdk::LOAD_SECONDS + 0.1);
    ASSERT_TRUE(inter ? Sdk::IsInterstitialReady(INTER) : Sdk::IsRewardedAdReady(REWARD));
    inter ? Sdk::ShowInterstitial(INTER, "between_games") : Sdk::ShowRewardedAd(REWARD, "ad_for_coins");
    ASSERT_TRUE(Sdk::IsFullscreenAdShowing());
}

TEST_F(MediationSdkTest, InterstitialCloseButtonAppearsAfterThreeSeconds) {
    Start();
    Recorder recorder;
    LoadAndShow(m_world, Kind::INTERSTITIAL);
    EXPECT_FALSE(Sdk::IsCloseButtonShown());
    // Stops 0.1 s before the button is due. A press at this point is refused and leaves the ad up.
    m_world.RunSeconds(Sdk::INTERSTITIAL_CLOSE_SECONDS - 0.1);
    EXPECT_FALSE(Sdk::IsCloseButtonShown());
    EXPECT_FALSE(Sdk::PressClose()) << "closed before the button was there";
    EXPECT_TRUE(Sdk::IsFullscreenAdShowing());
    m_world.RunSeconds(0.1);
    EXPECT_TRUE(Sdk::IsCloseButtonShown());
    // The game's time scale does not hold the ad.
    Engine::Time::SetTimeScale(0.0f);
    EXPECT_TRUE(Sdk::PressClose());
    EXPECT_FALSE(Sdk::IsFullscreenAdShowing());
    // The ad left the screen inside PressClose; this frame lets the hidden notification arrive,
    // even with the time scale at 0. The scale is global, so it is put back right after.
    m_world.RunFrames(1);
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(recorder.TakeNames(),
              (std::vector<std::string>{"inter loaded", "inter displayed", "inter revenue", "inter hidden"}));
    // The placement is named in the show call, so it is the displayed notification that brings it
    // into lastAd.
    EXPECT_EQ(recorder.lastAd.placement, "between_games");
    EXPECT_EQ(recorder.lastAd.adFormat, Sdk::FORMAT_INTERSTITIAL);
    EXPECT_FALSE(Sdk::IsInterstitialReady(INTER)) << "a shown ad is used up";
}

TEST_F(MediationSdkTest, RewardedCountdownGrantsAtItsEndAndAnEarlyCloseIsASkip) {
    Start();
    Recorder recorder;
    LoadAndShow(m_world, Kind::REWARDED);
    // The countdown shows whole seconds rounded up: 5 at the start, 4 after 1.0 s, 1 with 4.9 s
    // gone and 0.1 s left, and 0 once the 5 s are over.
    EXPECT_EQ(Sdk::RewardCountdownSeconds(), 5);
    // Unlike the interstitial's, this button is there from the first moment, so a player can leave
    // before the reward.
    EXPECT_TRUE(Sdk::IsCloseButtonShown());
    m_world.RunSeconds(1.0);
    EXPECT_EQ(Sdk::RewardCountdownSeconds(), 4);
    // Paused, the countdown stands still.
    Engine::Application::SetPaused(true);
    // Long enough to use up the whole countdown if the pause did not hold it.
    m_world.RunSeconds(10.0);
    EXPECT_EQ(Sdk::RewardCountdownSeconds(), 4);
    Engine::Application::SetPaused(false);
    m_world.RunSeconds(3.9);
    EXPECT_EQ(Sdk::RewardCountdownSeconds(), 1);
    EXPECT_EQ(recorder.TakeNames(),
              (std::vector<std::string>{"reward loaded", "reward displayed", "reward revenue"}));
    // Takes the watched time from 4.9 s to 5.1 s. The reward comes with the end of the countdown
    // while the ad is still up, and does not wait for the close.
    m_world.RunSeconds(0.2);
    EXPECT_EQ(Sdk::RewardCountdownSeconds(), 0);
    EXPECT_EQ(recorder.TakeNames(), std::vector<std::string>{"reward reward"});
    EXPECT_TRUE(Sdk::PressClose());
    m_world.RunFrames(1);
    EXPECT_EQ(recorder.TakeNames(), std::vector<std::string>{"reward hidden"});

    // The next video closed at 4.9 s: hidden, and no reward ever.
    LoadAndShow(m_world, Kind::REWARDED);
    m_world.RunSeconds(4.9);
    EXPECT_TRUE(Sdk::PressClose());
    // Runs well past the 5 s mark, so a reward that was merely late would be heard too.
    m_world.RunSeconds(10.0);
    EXPECT_EQ(recorder.TakeNames(), (std::vector<std::string>{"reward loaded", "reward displayed",
                                                              "reward revenue", "reward hidden"}));
}

// A show that cannot show says so, later, as a display failure; nothing is shown.
TEST_F(MediationSdkTest, AShowThatCannotShowReportsDisplayFailed) {
    Recorder recorder;
    // The refusals have their own codes: -5601 before the start, -24 with no ad loaded, and -23
    // while another fullscreen ad is up.
    Sdk::ShowRewardedAd(REWARD, "x");
    m_world.RunFrames(1);
    EXPECT_EQ(recorder.TakeNames(), std::vector<std::string>{"reward display failed -5601"});
    Start();
    Sdk::ShowInterstitial(INTER, "x");
    m_world.RunFrames(1);
    EXPECT_EQ(recorder.TakeNames(), std::vector<std::string>{"inter display failed -24"});
    LoadAndShow(m_world, Kind::INTERSTITIAL);
    Sdk::LoadRewardedAd(REWARD);
    m_world.RunSeconds(Sdk::LOAD_SECONDS + 0.1);
    // Drops the events of the loads and of the interstitial's show, so the next check holds the
    // refusal alone.
    recorder.Take();
    Sdk::ShowRewardedAd(REWARD, "x");
    m_world.RunFrames(1);
    EXPECT_EQ(recorder.TakeNames(), std::vector<std::string>{"reward display failed -23"});
    EXPECT_EQ(Sdk::ShowingKind(), Kind::INTERSTITIAL);
    EXPECT_TRUE(Sdk::IsRewardedAdReady(REWARD)) << "refused while another showed, the ad is kept";
}

TEST_F(MediationSdkTest, BannerReportsOneImpressionPerAdSeenAndRefreshes) {
    Start();
    Recorder recorder;
    Sdk::SetBannerRefreshSeconds(10.0);
    // Queued before CreateBanner, which starts a load by itself and uses up this step.
    Sdk::QueueLoad(Kind::BANNER, Sdk::LoadStep::NoFill(1.0));
    Sdk::CreateBanner(BANNER, Sdk::BannerPosition::BOTTOM_CENTER);
    Sdk::SetBannerBackgroundColor(BANNER, Engine::Colors::BLACK);
    m_world.RunSeconds(1.1);
    EXPECT_EQ(recorder.TakeNames(), std::vector<std::string>{"banner load failed 204"});
    // Shown after a failed load: it loads again and counts the ad once it is seen.
    Sdk::ShowBanner(BANNER);
    // The failed load left no ad to show, and the new one is still on its way.
    EXPECT_FALSE(Sdk::IsBannerStripVisible());
    m_world.RunSeconds(1.1);
    EXPECT_TRUE(Sdk::IsBannerStripVisible());
    EXPECT_EQ(Sdk::BannerStripPosition(), Sdk::BannerPosition::BOTTOM_CENTER);
    EXPECT_EQ(recorder.TakeNames(), (std::vector<std::string>{"banner loaded", "banner revenue"}));
    // Showing it again (the game does after every impression) counts nothing more.
    Sdk::ShowBanner(BANNER);
    Sdk::HideBanner(BANNER);
    Sdk::ShowBanner(BANNER);
    // A press needs an ad on the screen; at the end of this test, with the banner hidden, the same
    // call returns false.
    EXPECT_TRUE(Sdk::PressAd());
    // 9.0 s falls short of the 10 s refresh, so only the click is heard. The 2.5 s that follow
    // make 11.5 s, enough for the refresh and the load it starts.
    m_world.RunSeconds(9.0);
    EXPECT_EQ(recorder.TakeNames(), std::vector<std::string>{"banner clicked"});
    // The refresh armed at the first impression was dropped by the hide; the one of the new show runs.
    m_world.RunSeconds(2.5);
    EXPECT_EQ(recorder.TakeNames(), (std::vector<std::string>{"banner loaded", "banner revenue"}));
    Sdk::HideBanner(BANNER);
    // Three refresh periods, so a timer still running would be noticed.
    m_world.RunSeconds(30.0);
    EXPECT_TRUE(recorder.TakeNames().empty()) << "a hidden banner does not refresh";
    EXPECT_FALSE(Sdk::IsBannerStripVisible());
    EXPECT_FALSE(Sdk::PressAd());
}

TEST_F(MediationSdkTest, ResetDropsWhatWasOnItsWay) {
    Start();
    Recorder recorder;
    Sdk::LoadInterstitial(INTER);
    m_world.RunSeconds(Sdk::LOAD_SECONDS + 0.1);
    Sdk::ShowInterstitial(INTER, "x");
    // No frame runs between the show and this reset, so the show's notifications have had no
    // chance to arrive.
    Sdk::Reset();
    // Put in after the reset, it takes over the listeners and would hear whatever was left from
    // before.
    Recorder after;
    m_world.RunSeconds(5.0);
    EXPECT_TRUE(after.TakeNames().empty());
    EXPECT_FALSE(Sdk::IsFullscreenAdShowing());
    EXPECT_FALSE(Sdk::IsInitialized());
}

} // namespace
