#include "monetisation/AdsManager.h"
#include "core/SingletonRegistry.h"
#include "engine/Application.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "monetisation/AdEvents.h"
#include "monetisation/AdsProviderMAX.h"
#include "monetisation/Handler.h"
#include "monetisation/MAXRewardVideosProvider.h"
#include "monetisation/Provider.h"
#include "platform/MediationSdk.h"
#include "settings/GameSettingsManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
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
    struct Event {
        std::string name;
        JsonTable parameters;
    };
    RecordingAnalytics() : Provider(std::string("Recording")) {}
    void StartSession() override {}
    void FlushSession() override {}
    void LogAdEventInternal(const std::string& name) override { events.push_back({name, {}}); }
    void LogEventInternal(const std::string& name, const JsonTable* parameters) override {
        events.push_back({name, parameters != nullptr ? *parameters : JsonTable()});
    }
    void LogErrorEventInternal(const std::string&, const std::string&) override {}
    void StartTimedEventInternal(const std::string&, const JsonTable*) override {}
    void StopTimedEventInternal(const std::string&) override {}

    std::optional<Event> Find(const std::string& name) const {
        for (const Event& event : events) {
            if (event.name == name) {
                return event;
            }
        }
        return std::nullopt;
    }
    std::vector<Event> events;
};

// The manager over the mediation stand-in, chosen from a waterfall of "MAX" for every kind, on the
// manual clock with a save store of its own.
class AdsManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Paths::SetPersistentDataPath(m_dir.Path());
        Engine::KeyValueStore::OpenCurrent(m_dir.Path());
        Core::Utils::SingletonRegistry::ResetAll();
        Sdk::Reset();
        m_analytics = std::make_shared<RecordingAnalytics>();
        Core::Analytics::Handler::RegisterProvider(m_analytics);
    }
    void TearDown() override {
        Engine::Application::ResetForTests();
        Sdk::Reset();
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::KeyValueStore::CloseCurrent();
        Engine::Paths::Reset();
    }

    // The settings the manager reads at its start, then the manager.
    AdsManager& Start(bool withWaterfall = true, std::int64_t bannerCountUpTime = 0) {
        auto& settings = Tarvo::GameSettingsManager::Instance()->HeldSettings();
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
        AdsManager* manager = AdsManager::Instance();
        m_world.RunFrames(1);
        return *manager;
    }
    void RunSeconds(double seconds) { m_world.RunSeconds(seconds); }
    static double Now() { return Engine::Time::RealtimeSinceStartup(); }

    // Shows a rewarded video and runs until its result or the limit; the result and when it came.
    struct Outcome {
        std::optional<Result> result;
        int results = 0;
        double after = 0.0;
    };
    Outcome ShowVideo(AdsManager& ads, double limitSeconds = 12.0) {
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

    TestSupport::TempDir m_dir;
    Engine::TestWorld m_world;
    std::shared_ptr<RecordingAnalytics> m_analytics;
};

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

struct EndingCase {
    const char* name;
    Sdk::ShowStep step;
    Result expected;
    double after;
    const char* analytics;
};

Sdk::ShowStep Watched(double closeAfter, Sdk::ShowStep::RewardTiming timing, double rewardDelay = 0.0) {
    Sdk::ShowStep step = Sdk::ShowStep::CloseAfter(closeAfter);
    step.reward = timing;
    step.rewardDelaySeconds = rewardDelay;
    return step;
}

TEST_F(AdsManagerFixture, TheRewardedEndingGivesOneResultForEachWayAVideoEnds) {
    using Timing = Sdk::ShowStep::RewardTiming;
    const double countdown = Sdk::REWARDED_COUNTDOWN_SECONDS;
    const double skipWait =
        Core::Ads::MAXRewardVideosProvider::AD_REWARD_MAX_WAIT_TIME + AdsManager::REWARD_FAILED_WAIT;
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
    for (const EndingCase& row : cases) {
        SCOPED_TRACE(row.name);
        RunSeconds(2.0); // the next video loads
        ASSERT_TRUE(ads.CanShowUserRequestedAd("ad_for_coins"));
        m_analytics->events.clear();
        Sdk::QueueShow(Kind::REWARDED, row.step);
        const Outcome outcome = ShowVideo(ads);
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(*outcome.result, row.expected);
        EXPECT_EQ(outcome.results, 1);
        EXPECT_NEAR(outcome.after, row.after, 0.15);
        EXPECT_TRUE(m_analytics->Find(row.analytics).has_value());
        EXPECT_FALSE(ads.AdStarted());
        if (row.expected == Result::Finished) {
            EXPECT_FALSE(m_analytics->Find("ad_reward_skipped").has_value());
        }
    }
    // The failure's message is the code followed at once by the SDK's text.
    m_analytics->events.clear();
    RunSeconds(2.0);
    Sdk::QueueShow(Kind::REWARDED, Sdk::ShowStep::DisplayFails(7, "abc"));
    ShowVideo(ads, 1.0);
    const auto failed = m_analytics->Find("ad_reward_failed");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->parameters.Get("message").AsString(), "7abc");
}

} // namespace
