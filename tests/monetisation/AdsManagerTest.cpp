/*
 * Runs the ads manager against a scripted mediation SDK on a manual clock and checks which result
 * each caller gets, when retries come, when the banner shows and what reaches analytics and the
 * impression collector. Start puts the settings in place and then creates the manager; a test then
 * scripts loads and shows through the SDK and moves time on with RunSeconds. A show step has to be
 * queued before the show it is meant for. The SDK, the singletons and the application state are
 * shared by the whole process, so the fixture resets them around each test.
 */
#include "monetisation/AdsManager.h"
#include "backend/JSON.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "core/SingletonRegistry.h"
#include "core/SlowDeviceCheck.h"
#include "engine/Application.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "monetisation/AdEvents.h"
#include "monetisation/AdsProviderMAX.h"
#include "monetisation/GDPREvents.h"
#include "monetisation/Handler.h"
#include "monetisation/MAXRewardVideosProvider.h"
#include "monetisation/Provider.h"
#include "platform/MediationSdk.h"
#include "settings/GameSettingsManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Core::Ads::AdsManager;
using Core::Ads::AdsProviderBase;
using Result = AdsManager::VideoResult;
using Sdk = Platform::MediationSdk;
using Kind = Sdk::AdKind;

// The analytics events the manager sends, with their parameters.
class RecordingAnalytics : public Core::Analytics::Provider {
public:
    // Holds its own copy of the parameters, because the provider is handed them only through a
    // pointer.
    struct Event {
        std::string name;
        JsonTable parameters;
    };
    RecordingAnalytics() : Provider(std::string("Recording")) {}
    void StartSession() override {}
    void FlushSession() override {}
    // Ad events go into the same list with an empty table, so Find sees both kinds.
    void LogAdEventInternal(const std::string& name) override { events.push_back({name, {}}); }
    // A null table is stored as an empty one, so a test can read parameters without a check for
    // null.
    void LogEventInternal(const std::string& name, const JsonTable* parameters) override {
        events.push_back({name, parameters != nullptr ? *parameters : JsonTable()});
    }
    void LogErrorEventInternal(const std::string&, const std::string&) override {}
    void StartTimedEventInternal(const std::string&, const JsonTable*) override {}
    void StopTimedEventInternal(const std::string&) override {}

    // Gives a copy of the first match, which stays valid after events is cleared. An older event
    // of the same name would be found first, so tests clear the list before the step they measure.
    std::optional<Event> Find(const std::string& name) const {
        for (const Event& event : events) {
            if (event.name == name) {
                return event;
            }
        }
        return std::nullopt;
    }
    // Kept in order of arrival; the interstitial test uses the size at one moment to tell earlier
    // events from later ones.
    std::vector<Event> events;
};

// The manager over the mediation stand-in, chosen from a waterfall of "MAX" for every kind, on the
// manual clock with a save store of its own.
class AdsManagerFixture : public ::testing::Test {
protected:
    // The path and the store point at the temporary directory before the singletons are reset, so
    // one created after that starts from this test's own save data.
    void SetUp() override {
        Engine::Paths::SetPersistentDataPath(m_dir.Path());
        Engine::KeyValueStore::OpenCurrent(m_dir.Path());
        Core::Utils::SingletonRegistry::ResetAll();
        Sdk::Reset();
        // As the boot does.
        Core::Utils::SlowDeviceCheck::Disable();
        m_analytics = std::make_shared<RecordingAnalytics>();
        // Registered before a test calls Start, so events sent while the manager starts are
        // recorded too.
        Core::Analytics::Handler::RegisterProvider(m_analytics);
    }
    // The singletons are reset while the store and the path they may use are still in place; those
    // two go last.
    void TearDown() override {
        Engine::Application::ResetForTests();
        Sdk::Reset();
        Core::Utils::SingletonRegistry::ResetAll();
        Core::Utils::SlowDeviceCheck::ResetForTests();
        Engine::KeyValueStore::CloseCurrent();
        Engine::Paths::Reset();
    }

    // The settings the manager reads at its start, then the manager.
    AdsManager& Start(bool withWaterfall = true, std::int64_t bannerCountUpTime = 0) {
        auto& settings = Tarvo::GameSettingsManager::Instance()->HeldSettings();
        // Without the waterfall the manager ends up with no provider, which is the case the test
        // with Start(false) needs.
        if (withWaterfall) {
            auto waterfall = std::make_shared<TarvoObjects::GameSettings::AdPlacementProviderWaterfall>();
            waterfall->interstitial = std::vector<std::string>{"MAX"};
            waterfall->reward = std::vector<std::string>{"MAX"};
            waterfall->banner = std::vector<std::string>{"MAX"};
            waterfall->playable = std::vector<std::string>{"MAX"};
            settings->adPlacementProviderWaterfall = waterfall;
        }
        auto adSettings = std::make_shared<TarvoObjects::GameSettings::AdSettings>();
        adSettings->bannerCountUpTime = bannerCountUpTime;
        settings->adSettings = adSettings;
        // The first Instance call after the reset creates the manager, so both settings records
        // have to be filled in before this line.
        AdsManager* manager = AdsManager::Instance();
        m_world.RunFrames(1);
        return *manager;
    }
    void RunSeconds(double seconds) { m_world.RunSeconds(seconds); }
    // Reads the clock that RunSeconds moves, so differences are game seconds and not real ones.
    static double Now() { return Engine::Time::RealtimeSinceStartup(); }

    // Shows a rewarded video and runs until its result or the limit; the result and when it came.
    struct Outcome {
        // Stays empty when no callback came. The count beside it shows a callback that ran twice,
        // and the time is that of the last call, in seconds from the request.
        std::optional<Result> result;
        int results = 0;
        double after = 0.0;
    };
    // Runs the whole limit even when the result comes early, so a second callback would be counted
    // as well. The limit has to be longer than the ending under test, or the result stays empty.
    Outcome ShowVideo(AdsManager& ads, double limitSeconds = 12.0) {
        // Shared with the callback, which may still be held and called after this function has
        // returned, for example with a short limit.
        auto outcome = std::make_shared<Outcome>();
        const double start = Now();
        ads.ShowUserRequestedAd(
            [outcome, start](Result result) {
                outcome->result = result;
                outcome->results += 1;
                outcome->after = Now() - start;
            },
            "ad_for_coins");
        RunSeconds(limitSeconds);
        return *outcome;
    }

    // Members are destroyed in reverse order, so the directory outlives the world and the
    // recorder.
    TestSupport::TempDir m_dir;
    Engine::TestWorld m_world;
    std::shared_ptr<RecordingAnalytics> m_analytics;
};

// Four lists naming the same provider must give one object: the pointers are compared, and the
// list of all providers holds one entry.
TEST_F(AdsManagerFixture, AWaterfallOfMaxForEveryKindSharesOneProviderInitialisedOnce) {
    AdsManager& ads = Start();
    ASSERT_NE(ads.GetInterstitialAdsProvider(), nullptr);
    EXPECT_EQ(ads.GetRewardsAdsProvider(), ads.GetInterstitialAdsProvider());
    EXPECT_EQ(ads.GetBannerAdsProvider(), ads.GetInterstitialAdsProvider());
    EXPECT_EQ(ads.GetPlayableAdsProvider(), ads.GetInterstitialAdsProvider());
    EXPECT_EQ(ads.GetAllProviders().size(), 1u);
    // Nothing is ready before the SDK has started and loaded.
    EXPECT_FALSE(ads.CanShowUserRequestedAd("ad_for_coins"));
    EXPECT_FALSE(ads.IsInterstitialReady());
    RunSeconds(2.0);
    EXPECT_TRUE(ads.CanShowUserRequestedAd("ad_for_coins"));
    EXPECT_TRUE(ads.IsInterstitialReady());
}

// One row of the ending table: the scripted show, the result it must give, the seconds from the
// request to the callback, and the analytics event that must be sent.
struct EndingCase {
    const char* name;
    Sdk::ShowStep step;
    Result expected;
    double after;
    const char* analytics;
};

// Scripts a video that closes by itself after closeAfter seconds. With AFTER_CLOSE the delay
// counts from the close: closing at countdown + 1 with a delay of 0.3 puts the reward at countdown
// + 1.3.
Sdk::ShowStep Watched(double closeAfter, Sdk::ShowStep::RewardTiming timing, double rewardDelay = 0.0) {
    Sdk::ShowStep step = Sdk::ShowStep::CloseAfter(closeAfter);
    step.reward = timing;
    step.rewardDelaySeconds = rewardDelay;
    return step;
}

TEST_F(AdsManagerFixture, TheRewardedEndingGivesOneResultForEachWayAVideoEnds) {
    using Timing = Sdk::ShowStep::RewardTiming;
    const double countdown = Sdk::REWARDED_COUNTDOWN_SECONDS;
    // A close without a reward is not a skip at once, since the reward may still follow. Both
    // waits have to pass first, so a video closed at 2.0 s reports Skipped at 2.0 + skipWait.
    const double skipWait =
        Core::Ads::MAXRewardVideosProvider::AD_REWARD_MAX_WAIT_TIME + AdsManager::REWARD_FAILED_WAIT;
    // A finish is reported once both the close and the reward are there. In the first row the
    // reward is already in, so the close at countdown + 1 decides; in the second the reward at
    // countdown + 1.3 does.
    const std::vector<EndingCase> cases = {
        {"reward then close", Watched(countdown + 1, Timing::AT_END), Result::Finished, countdown + 1,
         "ad_reward_rewarded"},
        {"close then reward within the grace time", Watched(countdown + 1, Timing::AFTER_CLOSE, 0.3),
         Result::Finished, countdown + 1.3, "ad_reward_rewarded"},
        {"close alone", Watched(2.0, Timing::AT_END), Result::Skipped, 2.0 + skipWait, "ad_reward_skipped"},
        {"display failure with its code", Sdk::ShowStep::DisplayFails(7, "abc"), Result::Failed, 0.0,
         "ad_reward_failed"},
        {"no internet", Sdk::ShowStep::DisplayFails(Sdk::ERROR_NO_CONNECTION, "offline"),
         Result::FailedNoInternet, 0.0, "ad_reward_failed"},
    };
    AdsManager& ads = Start();
    // The rows share one manager, so each also checks that the ending before it left nothing
    // behind.
    for (const EndingCase& row : cases) {
        SCOPED_TRACE(row.name);
        RunSeconds(2.0); // the next video loads
        ASSERT_TRUE(ads.CanShowUserRequestedAd("ad_for_coins"));
        // Cleared for each row, or an event from an earlier row with the same name would satisfy
        // the check.
        m_analytics->events.clear();
        Sdk::QueueShow(Kind::REWARDED, row.step);
        const Outcome outcome = ShowVideo(ads);
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(*outcome.result, row.expected);
        EXPECT_EQ(outcome.results, 1);
        // The callback comes on a frame and not at the exact instant, hence the tolerance.
        EXPECT_NEAR(outcome.after, row.after, 0.15);
        EXPECT_TRUE(m_analytics->Find(row.analytics).has_value());
        EXPECT_FALSE(ads.AdStarted());
        // Matters most for the reward after the close, where the manager has already seen a close
        // without a reward.
        if (row.expected == Result::Finished) {
            EXPECT_FALSE(m_analytics->Find("ad_reward_skipped").has_value());
        }
    }
    // The failure's message is the code followed at once by the SDK's text.
    m_analytics->events.clear();
    RunSeconds(2.0);
    Sdk::QueueShow(Kind::REWARDED, Sdk::ShowStep::DisplayFails(7, "abc"));
    // A display failure is reported at once, as the 0.0 in the table says, so one second is
    // enough.
    ShowVideo(ads, 1.0);
    const auto failed = m_analytics->Find("ad_reward_failed");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->parameters.Get("message").AsString(), "7abc");
}

// Times (manual clock) at which event was raised.
template <class Event>
class Stamps {
public:
    // Subscribes for as long as the object lives, so it has to be created before the first event a
    // test wants to time.
    explicit Stamps(Event& event) : m_event(event) { m_event.Subscribe(Handler()); }
    ~Stamps() { m_event.Unsubscribe(Handler()); }
    // The subscribed handler holds this object's address, so a copy would have no subscription of
    // its own.
    Stamps(const Stamps&) = delete;
    Stamps& operator=(const Stamps&) = delete;
    // Times 1, 3 and 7 give the gaps 2 and 4. With no time or only one the loop does not run and
    // the result is empty.
    std::vector<double> Gaps() const {
        std::vector<double> gaps;
        for (size_t i = 1; i < times.size(); ++i) {
            gaps.push_back(times[i] - times[i - 1]);
        }
        return gaps;
    }
    std::vector<double> times;

private:
    // Builds a new delegate on each call. Subscribing and unsubscribing are matched through the
    // owner pointer, since two lambdas cannot be compared.
    Core::Events::Delegate<const std::string&> Handler() {
        return Core::Events::Delegate<const std::string&>::FromFunction(
            this, [this](const std::string&) { times.push_back(Engine::Time::RealtimeSinceStartup()); });
    }
    // Only a reference, so the event has to outlive this object, whose destructor still uses it.
    Event& m_event;
};

// Checks the leading gaps only: {2, 4} accepts a recording of 2, 4 and 8. The ASSERT on the size
// leaves this helper and not the calling test, but it guards the indexing below.
void ExpectGaps(const std::vector<double>& gaps, const std::vector<double>& expected) {
    ASSERT_GE(gaps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(gaps[i], expected[i], 0.1) << "gap " << i;
    }
}

TEST_F(AdsManagerFixture, InterstitialLoadFailuresWaitLongerEachTimeUpTo64sAndALoadStartsTheCountAgain) {
    // Set before Start so that the very first load fails. The failure takes no time of its own, so
    // each gap is purely the manager's wait.
    Sdk::SetDefaultLoad(Kind::INTERSTITIAL, Sdk::LoadStep::Fail(Sdk::ERROR_NO_FILL, "no fill", 0.0));
    Stamps failures(AdsProviderBase::OnInterstitialAdLoadFailedEvent);
    AdsManager& ads = Start();
    // The waits add up to 190 s and one more second gives slack. Seven gaps need eight failures,
    // and the second 64 shows that the doubling has stopped.
    RunSeconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    ExpectGaps(failures.Gaps(), {2, 4, 8, 16, 32, 64, 64});

    // A fill resets the count: after a shown ad the next failure waits 2 s again.
    Sdk::SetDefaultLoad(Kind::INTERSTITIAL, Sdk::LoadStep::Fill(0.0));
    // The retry now pending may be up to 64 s away, so 65 s are enough for it to run and be
    // filled.
    RunSeconds(65);
    ASSERT_TRUE(ads.IsInterstitialReady());
    // The ad already loaded stays ready; this changes the load that follows the show.
    Sdk::SetDefaultLoad(Kind::INTERSTITIAL, Sdk::LoadStep::Fail(Sdk::ERROR_NO_FILL, "no fill", 0.0));
    ads.SetCanShowIntersitialAtLocationDelegate([](const std::string&) { return true; });
    Sdk::QueueShow(Kind::INTERSTITIAL, Sdk::ShowStep::CloseAfter(Sdk::INTERSTITIAL_CLOSE_SECONDS));
    // Drops the earlier failures, or the long pause since the last one would be the first gap.
    failures.times.clear();
    ASSERT_TRUE(ads.TryToShowInterstitial("DefaultInterstitial", nullptr));
    // The first failure follows the close, and the next two come 2 s and then 4 s later. The rest
    // is slack for the close and the last frame.
    RunSeconds(Sdk::INTERSTITIAL_CLOSE_SECONDS + 1 + 2 + 4 + 0.5);
    ExpectGaps(failures.Gaps(), {2, 4});
}

TEST_F(AdsManagerFixture, BannerRetriesWaitFiveTenTwentyFortySecondsAndALoadedBannerGoesBackToFive) {
    Sdk::SetDefaultLoad(Kind::BANNER, Sdk::LoadStep::Fail(Sdk::ERROR_NO_FILL, "no fill", 0.0));
    Stamps failures(AdsProviderBase::OnBannerAdLoadFailedEvent);
    AdsManager& ads = Start();
    // Counted from the first failure, the others come at 5, 15, 35 and 75 s, which makes four
    // gaps.
    RunSeconds(5 + 10 + 20 + 40 + 1);
    ExpectGaps(failures.Gaps(), {5, 10, 20, 40});
    EXPECT_FALSE(Sdk::IsBannerStripVisible());

    Sdk::SetDefaultLoad(Kind::BANNER, Sdk::LoadStep::Fill(0.0));
    // One more doubling would make the pending wait 80 s, so 81 s gets past it.
    RunSeconds(81);
    EXPECT_TRUE(ads.IsBannerLoaded());
    EXPECT_FLOAT_EQ(ads.BannerReloadTime(), AdsManager::AD_RELOAD_WAIT_TIME);
    EXPECT_TRUE(Sdk::IsBannerStripVisible());

    // The banner's own refresh fails (the ad on show stays): the retry waits 5 s again.
    Sdk::SetDefaultLoad(Kind::BANNER, Sdk::LoadStep::Fail(Sdk::ERROR_NO_FILL, "no fill", 0.0));
    failures.times.clear();
    // Runs frame by frame because the time of the refresh is not known here. The limit is a
    // reading of the clock, not a duration; it turns a refresh that never comes into a failed
    // check instead of an endless loop.
    while (failures.times.empty() && Now() < 400) {
        m_world.RunFrames(1);
    }
    ASSERT_EQ(failures.times.size(), 1u);
    EXPECT_FALSE(ads.IsBannerLoadingOrShowing());
    // The flag goes back to true when the retry starts, so the time from the failure to this
    // moment is the wait.
    while (!ads.IsBannerLoadingOrShowing() && Now() < 400) {
        m_world.RunFrames(1);
    }
    EXPECT_NEAR(Now() - failures.times.front(), AdsManager::AD_RELOAD_WAIT_TIME, 0.1);
}

TEST_F(AdsManagerFixture, BannersGoAwayWhileSwitchedOffOrAdFreeAndComeBackAfter) {
    AdsManager& ads = Start();
    // The boot's products (from the cache) make the first evaluation.
    ads.HandleProductsFetched();
    RunSeconds(AdsManager::AD_RELOAD_WAIT_TIME + 2);
    ASSERT_TRUE(Sdk::IsBannerStripVisible());
    // No frame runs before the next check: the strip has to go within the call itself. Coming back
    // is given a second.
    ads.EnableBannerAds(false);
    EXPECT_FALSE(Sdk::IsBannerStripVisible());
    ads.EnableBannerAds(true);
    RunSeconds(1);
    EXPECT_TRUE(Sdk::IsBannerStripVisible());
    // The time is in milliseconds, so this is 10 s, and the 11 s run below gets past its end.
    ads.GiveFreeNoAdsTime(10'000);
    EXPECT_FALSE(Sdk::IsBannerStripVisible());
    RunSeconds(11);
    // The first question after the end clears the period and brings the banner back.
    EXPECT_FALSE(ads.DoesUserHaveFreeAdTime());
    RunSeconds(1);
    EXPECT_TRUE(Sdk::IsBannerStripVisible());
}

TEST_F(AdsManagerFixture, InterstitialRequestsRespectTheGateThePendingAdAndTheNoAdsState) {
    AdsManager& ads = Start();
    int finished = 0;
    // Shared by the refused requests, so the running total shows which refusals call back and
    // which do not.
    const auto count = [&finished] { ++finished; };
    // No gate yet: nothing shows, the caller goes on, and nothing is reported as not loaded.
    EXPECT_FALSE(ads.TryToShowInterstitial("DefaultInterstitial", count));
    EXPECT_EQ(finished, 1);
    ads.SetCanShowIntersitialAtLocationDelegate(
        [](const std::string& location) { return location != "closed"; });
    // Allowed but not loaded yet.
    EXPECT_FALSE(ads.TryToShowInterstitial("DefaultInterstitial", count));
    EXPECT_EQ(finished, 2);
    const auto notLoaded = m_analytics->Find("ad_interstitial_not_loaded");
    ASSERT_TRUE(notLoaded.has_value());
    EXPECT_EQ(notLoaded->parameters.Get("location").AsString(), "DefaultInterstitial");

    RunSeconds(2);
    // Removes the event from the request above, so the later check speaks only for the closed
    // location and the switched-off ads.
    m_analytics->events.clear();
    EXPECT_FALSE(ads.TryToShowInterstitial("closed", count));
    EXPECT_EQ(finished, 3);
    ads.SetAdsEnabled(false);
    EXPECT_FALSE(ads.TryToShowInterstitial("DefaultInterstitial", count));
    EXPECT_EQ(finished, 4);
    EXPECT_FALSE(m_analytics->Find("ad_interstitial_not_loaded").has_value());
    ads.SetAdsEnabled(true);

    // Shown: a second request while it is up is refused without its callback.
    int watchedWhenCalled = -1;
    size_t eventsWhenCalled = 0;
    // This callback looks at the manager from inside the close: the ad no longer counts as started
    // and the watched count is already saved. A new request from here is refused without its own
    // callback, which is why the total ends at 5 and not 6.
    ASSERT_TRUE(ads.TryToShowInterstitial("DefaultInterstitial", [&] {
        ++finished;
        watchedWhenCalled =
            Core::Utils::SaveDataManager::GetInt(SaveKeys::UseStats::INTERSTITIALS_WATCHED, 0);
        eventsWhenCalled = m_analytics->events.size();
        EXPECT_FALSE(ads.AdStarted());
        EXPECT_FALSE(ads.TryToShowInterstitial("DefaultInterstitial", count));
    }));
    EXPECT_FALSE(ads.TryToShowInterstitial("DefaultInterstitial", count));
    EXPECT_EQ(finished, 4);
    RunSeconds(0.5);
    EXPECT_TRUE(ads.AdStarted());
    EXPECT_TRUE(AdsManager::IsAdPlaying());
    // No show step was queued, so the card stays up until it is closed by hand, and PressClose has
    // to succeed once this time has passed.
    RunSeconds(Sdk::INTERSTITIAL_CLOSE_SECONDS);
    ASSERT_TRUE(Sdk::PressClose());
    RunSeconds(0.5);
    EXPECT_EQ(finished, 5);
    EXPECT_EQ(watchedWhenCalled, 1);
    // The callback ran before the close was reported.
    ASSERT_TRUE(m_analytics->Find("ad_interstitial_closed").has_value());
    // Events below this index were there when the callback ran, so the close must not be among
    // them.
    for (size_t i = 0; i < eventsWhenCalled; ++i) {
        EXPECT_NE(m_analytics->events[i].name, "ad_interstitial_closed");
    }
}

TEST_F(AdsManagerFixture, ALateRewardDoesNotFinishTheNextVideo) {
    using Timing = Sdk::ShowStep::RewardTiming;
    AdsManager& ads = Start();
    RunSeconds(2);
    // The reward comes a second after the close, too late for the provider's half-second wait.
    Sdk::QueueShow(Kind::REWARDED, Watched(Sdk::REWARDED_COUNTDOWN_SECONDS + 1, Timing::AFTER_CLOSE, 1.0));
    EXPECT_EQ(ShowVideo(ads).result, Result::Skipped);
    RunSeconds(2);
    // The next video, closed early, is a skip and not the late reward's finish.
    Sdk::QueueShow(Kind::REWARDED, Watched(1.0, Timing::AT_END));
    // If the first video's reward were remembered, this one would end as Finished although it
    // closed after one second.
    const Outcome next = ShowVideo(ads);
    EXPECT_EQ(next.result, Result::Skipped);
    EXPECT_EQ(next.results, 1);
}

TEST_F(AdsManagerFixture, AVideoThatCannotShowTellsTheCallerFailed) {
    AdsManager& ads = Start();
    // The SDK has not loaded anything yet.
    EXPECT_EQ(ShowVideo(ads, 1.0).result, Result::Failed);
    EXPECT_FALSE(ads.AdStarted());
    // The failure is reported to analytics even though no video came up.
    EXPECT_TRUE(m_analytics->Find("ad_reward_failed").has_value());
}

TEST_F(AdsManagerFixture, WithoutAWaterfallNothingShowsAndEveryCallerStillHearsBack) {
    AdsManager& ads = Start(false);
    EXPECT_EQ(ads.GetRewardsAdsProvider(), nullptr);
    EXPECT_FALSE(ads.CanShowUserRequestedAd("ad_for_coins"));
    // A tenth of a second is enough, because the manager has no provider to wait for.
    EXPECT_EQ(ShowVideo(ads, 0.1).result, Result::Failed);
    bool finished = false;
    // No interstitial provider: refused as the design says, without the callback.
    EXPECT_FALSE(ads.TryToShowInterstitial("DefaultInterstitial", [&finished] { finished = true; }));
    EXPECT_FALSE(finished);
}

// Counts what it hears; throws from every call when told to.
class CountingProvider : public AdsProviderBase {
public:
    explicit CountingProvider(bool throws) : m_throws(throws) {}
    // Records before it throws, so a broken provider still shows what it was told.
    void OnApplicationPause(bool isPaused) override {
        pauses.push_back(isPaused);
        Fail();
    }
    void SetConsent(bool consented) override {
        consents.push_back(consented);
        Fail();
    }
    std::vector<bool> pauses;
    std::vector<bool> consents;

private:
    // Does nothing unless the provider was built to throw.
    void Fail() const {
        if (m_throws) {
            throw std::runtime_error("provider broke");
        }
    }
    bool m_throws;
};

TEST_F(AdsManagerFixture, EveryProviderHearsPausesAndConsentEvenWhenAnEarlierOneThrows) {
    AdsManager& ads = Start();
    // Both providers are locals and are destroyed at the end of this body, before TearDown. The
    // manager keeps their addresses, so the test has to reset it here at its end.
    CountingProvider broken(true);
    CountingProvider next(false);
    ads.AddProviderAndInit(&broken);
    ads.AddProviderAndInit(&next);
    // Adding the same provider again changes nothing: the list holds the one from the waterfall,
    // broken and next.
    ads.AddProviderAndInit(&next);
    ASSERT_EQ(ads.GetAllProviders().size(), 3u);

    Engine::Application::SetPaused(true);
    m_world.RunFrames(1);
    Engine::Application::SetPaused(false);
    m_world.RunFrames(1);
    // Consent comes in by two ways, the event and the direct call, and next must hear both in this
    // order.
    Core::GDPR::GDPREvents::SendGDPRCanTrackEvent(false);
    ads.SetConsent(true);
    EXPECT_EQ(broken.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(next.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(next.consents, (std::vector<bool>{false, true}));
    // The cast is unchecked and relies on the waterfall's provider being first in the list. Its
    // last consent was true, so it can track.
    auto* max = static_cast<Core::Ads::AdsProviderMAX*>(ads.GetAllProviders().front());
    EXPECT_TRUE(max->CanTrack());
    // The two go before the manager does.
    Engine::Application::ResetForTests();
    Core::Utils::SingletonRegistry::ResetAll();
}

TEST_F(AdsManagerFixture, AnAdFreePeriodRunsFromNowOrExtendsTheRunningOneAndEndsAtOnce) {
    AdsManager& ads = Start();
    // The exact comparisons below hold because no frame runs, and so the clock stands still,
    // between this reading and the two grants.
    const std::int64_t now = Core::Utils::Date::GetEpochTimeMills();
    ads.GiveFreeNoAdsTime(10'000);
    EXPECT_EQ(ads.GetFreeNoAdsTime(), now + 10'000);
    // The second grant is added to the end of the running period, giving now + 15 s and not now +
    // 5 s.
    ads.GiveFreeNoAdsTime(5'000);
    EXPECT_EQ(ads.GetFreeNoAdsTime(), now + 15'000);
    EXPECT_TRUE(ads.DoesUserHaveFreeAdTime());
    RunSeconds(16);
    EXPECT_FALSE(ads.DoesUserHaveFreeAdTime());
    // Reads 0 because the question above has cleared the ended period, so the two lines must keep
    // this order.
    EXPECT_EQ(ads.GetFreeNoAdsTime(), 0);
    // A rewarded video ignores the period and the no-ads state.
    RunSeconds(2);
    ads.GiveFreeNoAdsTime(60'000);
    ads.SetAdsEnabled(false);
    EXPECT_TRUE(ads.CanShowUserRequestedAd("ad_for_coins"));
}

// A collector on 127.0.0.1 that keeps the form bodies it is posted.
class Collector {
public:
    Collector() {
        m_server.Post(std::string("/") + Core::Ads::AdsProviderMAX::COLLECTOR_PATH,
                      [this](const httplib::Request& request, httplib::Response& response) {
                          // The handler runs on a server thread while the test reads the bodies,
                          // so both sides take the lock.
                          std::lock_guard lock(m_mutex);
                          m_bodies.push_back(httplib::detail::decode_url(request.body, true));
                          response.status = 200;
                      });
        // Bound before the thread starts, so the port is known when the address is written to the
        // environment below.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits until the server is listening, so that a post sent right after construction finds
        // it.
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        setenv(Core::Ads::AdsProviderMAX::ENV_COLLECTOR_HOST,
               ("http://127.0.0.1:" + std::to_string(m_port)).c_str(), 1);
    }
    ~Collector() {
        unsetenv(Core::Ads::AdsProviderMAX::ENV_COLLECTOR_HOST);
        // Stopping makes the listening call return, which lets the join finish. The thread has to
        // be joined before its member is destroyed, or the program would terminate.
        m_server.stop();
        m_thread.join();
    }
    // Gives a copy made under the lock, so the caller can go through it while more posts arrive.
    std::vector<std::string> Bodies() {
        std::lock_guard lock(m_mutex);
        return m_bodies;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_bodies;
};

TEST_F(AdsManagerFixture, ImpressionsReachTheCollectorOnlyForAPlayerWhoCanBeTracked) {
    // Created before Start, so the host is already in the environment when the manager and its
    // provider are made.
    Collector collector;
    AdsManager& ads = Start();
    ads.SetCanShowIntersitialAtLocationDelegate([](const std::string&) { return true; });
    // Loads, shows and closes one interstitial. A failed ASSERT in here leaves the lambda and not
    // the test.
    const auto showOne = [&] {
        RunSeconds(2);
        Sdk::QueueShow(Kind::INTERSTITIAL, Sdk::ShowStep::CloseAfter(Sdk::INTERSTITIAL_CLOSE_SECONDS));
        ASSERT_TRUE(ads.TryToShowInterstitial("DefaultInterstitial", nullptr));
        RunSeconds(Sdk::INTERSTITIAL_CLOSE_SECONDS + 1);
    };
    Core::GDPR::GDPREvents::SendGDPRCanTrackEvent(false);
    showOne();
    // Nothing was handed to the HTTP client for the impression.
    EXPECT_EQ(Engine::Net::HttpClient::InFlight(), 0u);

    Core::GDPR::GDPREvents::SendGDPRCanTrackEvent(true);
    showOne();
    // The post travels on real threads, which the manual clock does not move, so this waits in
    // real time: up to 500 times 10 ms, about 5 s.
    for (int i = 0; i < 500 && collector.Bodies().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<std::string> bodies = collector.Bodies();
    // Two ads were shown and one body arrived, so the ad shown without permission was not sent
    // late either.
    ASSERT_EQ(bodies.size(), 1u);
    bool parsed = false;
    const JsonValue event = JSON::JsonDecode(bodies.front(), parsed);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(event.Get("app_ad_context").AsString(), "MAX");
    EXPECT_EQ(event.Get("app_ad_unit_id").AsString(), Core::Ads::AdsProviderMAX::INTERSTITIAL_AD_UNIT_ID);
    EXPECT_EQ(event.Get("app_ad_unit_format").AsString(), "INTER");
    EXPECT_EQ(event.Get("app_ad_currency").AsString(), "USD");
    EXPECT_EQ(event.Get("app_ad_impression_id").AsString().size(), 36u);
    EXPECT_EQ(event.Get("app_ad_unique_id").AsString(), event.Get("app_ad_impression_id").AsString());
    // The client is shut down while the collector, destroyed at the end of the scope, is still up.
    Engine::Net::HttpClient::Shutdown();
}

} // namespace
