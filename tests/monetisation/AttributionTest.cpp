/*
 * Checks when the attribution SDK starts, stops and receives revenue, and when the crash reporter
 * starts, by booting the game in a harness and looking at what reached the platform layer. The
 * fixture's observer copies SDK calls into one list; tests count operations in it, and clear it
 * before the step they want to measure. Saved values survive a shutdown, so a test can edit them,
 * boot again and see how the next start judges them. The crash reporter test stands outside the
 * fixture and makes a new harness for each status.
 */
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engine/Clock.h"
#include "engine/MainThreadQueue.h"
#include "engine/Time.h"
#include "monetisation/AppsFlyerConversionValueManager.h"
#include "monetisation/AppsFlyerProvider.h"
#include "platform/AttributionSdk.h"
#include "platform/CrashReporter.h"
#include "platform/DeviceLocation.h"
#include "settings/GameSettingsManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Core::Analytics::AppsFlyerConversionValueManager;
using Core::Analytics::AppsFlyerProvider;
using Platform::AttributionSdk;
using Save = Core::Utils::SaveDataManager;
using Attribution = TarvoObjects::GameSettings::AppsFlyerAttributionSettings;

// Records what reaches the attribution stand-in.
class AttributionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The SDK state is static and outlives a fixture, so leftovers of an earlier test go
        // before the observer is set.
        AttributionSdk::Reset();
        AttributionSdk::SetObserver([this](const AttributionSdk::Call& call) { m_calls.push_back(call); });
    }
    void TearDown() override {
        AppsFlyerProvider::SetConsentView({});
        Platform::DeviceLocation::Reset();
        // The observer captures this, so it has to be gone before the fixture and its list are
        // destroyed.
        AttributionSdk::SetObserver(nullptr);
        AttributionSdk::Reset();
    }
    int Count(AttributionSdk::Operation operation) const {
        int n = 0;
        for (const auto& call : m_calls) {
            n += call.operation == operation ? 1 : 0;
        }
        return n;
    }
    // Returned by reference, so that a test can swap the whole settings object and not just its
    // fields.
    static std::shared_ptr<Attribution>& Settings() {
        return Tarvo::GameSettingsManager::Instance()->GetGameSettings()->appsFlyerAttributionSettings;
    }

    // Calls in arrival order since the last clear, so index 0 is the first call of the step being
    // measured.
    std::vector<AttributionSdk::Call> m_calls;
    TestSupport::GameHarness m_game;
};

TEST_F(AttributionTest, TheConversionValueIsTheHighestThresholdBelowTheValue) {
    const std::vector<float> table{0.5f, 1.f, 2.f};
    // The result is an index into the table, and a threshold equal to the value does not count:
    // 1.5 lies above 0.5 and 1, giving index 1, while 2 gives 1 and not 2. A value below the whole
    // table, such as 0.4, also gives 0.
    const std::pair<float, int> cases[] = {{1.5f, 1}, {0.4f, 0}, {3.f, 2}, {0.5f, 0}, {2.f, 1}};
    for (const auto& [value, cv] : cases) {
        EXPECT_EQ(AppsFlyerConversionValueManager::CalculateConversionValue(table, value), cv) << value;
    }
    EXPECT_EQ(AppsFlyerConversionValueManager::CalculateConversionValue({}, 5.f), 0);
}

TEST_F(AttributionTest, ARecentInstallStartsTheSdkAndAnOldOrUnmigratedOneNeverDoes) {
    // Outside the EU, so consent does not hold the start back.
    Platform::DeviceLocation::SetCountry("US");
    m_game.Boot();
    EXPECT_EQ(Count(AttributionSdk::Operation::INIT), 1);
    EXPECT_EQ(Count(AttributionSdk::Operation::START), 1);
    ASSERT_GE(Count(AttributionSdk::Operation::SET_CUSTOMER_USER_ID), 1);
    // Index 0 makes this a check on order too: the text must be in the very first call.
    EXPECT_NE(m_calls[0].text.find("vendorID"), std::string::npos);
    EXPECT_TRUE(Save::GetBool(SaveKeys::Attribution::MIGRATED_TO_APPSFLYER, false));
    // Older than the default limit of 2500 hours at the next start.
    Save::SetLong(SaveKeys::UseStats::STATS_INSTALL_TIME, Engine::Time::EpochMillis() - 2501LL * 3600000);
    // The install is now 2501 hours old, one more than the limit. The product, 9003600000 ms, does
    // not fit in 32 bits, hence the LL. Clearing after the shutdown leaves the counts to the next
    // start alone.
    m_game.Shutdown();
    m_calls.clear();
    m_game.Boot();
    EXPECT_EQ(Count(AttributionSdk::Operation::INIT), 0);

    // An update of an install that never had attribution: not migrated on a later boot.
    Save::SetLong(SaveKeys::UseStats::STATS_INSTALL_TIME, Engine::Time::EpochMillis());
    // With the install time just set to now, age cannot be what holds the SDK back; the missing
    // migration flag is.
    Save::SetBool(SaveKeys::Attribution::MIGRATED_TO_APPSFLYER, false);
    m_game.Shutdown();
    m_calls.clear();
    m_game.Boot();
    EXPECT_EQ(Count(AttributionSdk::Operation::INIT), 0);
}

TEST_F(AttributionTest, AnEuPlayerIsAskedFirstAndARefusalStopsTheSdkOnceItReportedItsStart) {
    // Static, so that the lambdas below can read them without a capture. Statics keep their values
    // if the test is repeated in one process, so they are set again here.
    static bool answered = false;
    static bool given = false;
    answered = false;
    given = false;
    AppsFlyerProvider::SetConsentView({[] { return true; }, [] { return answered; }, [] { return given; }});
    m_game.Boot();
    EXPECT_EQ(Count(AttributionSdk::Operation::INIT), 1);
    EXPECT_EQ(Count(AttributionSdk::Operation::START), 0) << "no start before the answer";

    answered = true;
    given = true;
    AppsFlyerProvider::Instance()->CheckGDPRState(true);
    EXPECT_EQ(Count(AttributionSdk::Operation::START), 1);
    // The player changes the answer before the SDK reported its start: it stops once it has.
    given = false;
    AppsFlyerProvider::Instance()->CheckGDPRState(false);
    EXPECT_EQ(Count(AttributionSdk::Operation::STOP), 0);
    // Both checks ran without a frame between them, so the stop is still pending; these frames let
    // the SDK report its start.
    m_game.RunFrames(2);
    EXPECT_EQ(Count(AttributionSdk::Operation::STOP), 1);
    EXPECT_FALSE(AttributionSdk::IsStarted());
}

TEST_F(AttributionTest, ARevenueThatDoesNotRaiseTheValueSendsNothingAndKeepsGrowing) {
    m_game.Boot();
    // The settings must be in place before the manager is made, since its method is checked
    // straight after construction.
    auto settings = std::make_shared<Attribution>();
    settings->attributionWindow = 1000000000;
    settings->conversionMethod = std::string("revenue");
    settings->conversionTable = std::vector<float>{0.5f, 1.f, 2.f};
    settings->sendDataToAppsFlyer = true;
    Settings() = settings;
    AppsFlyerConversionValueManager manager;
    ASSERT_EQ(manager.Method(), AppsFlyerConversionValueManager::ConversionMethod::REVENUE);
    // Made with nothing earned: the value 0 is stored and there is no revenue to report.
    EXPECT_EQ(Save::GetInt(SaveKeys::Attribution::CURRENT_CV, -1), 0);
    // Drops what the boot and the constructor sent, so that m_calls[0] below is the revenue event.
    m_calls.clear();
    manager.OnMaxAdRevenuePaidEvent(0.3, true);
    manager.OnMaxAdRevenuePaidEvent(0.1, true);
    manager.OnMaxAdRevenuePaidEvent(0.2, false); // 0.6 in all: still the value 0
    EXPECT_EQ(Count(AttributionSdk::Operation::IN_APP_EVENT), 0);
    EXPECT_NEAR(Save::GetFloat(SaveKeys::Attribution::REVENUE_SINCE_LAST_CV_UPDATE, 0.f), 0.6f, 1e-5f);
    manager.OnMaxAdRevenuePaidEvent(0.5, true); // 1.1: the value 1
    ASSERT_EQ(Count(AttributionSdk::Operation::IN_APP_EVENT), 1);
    EXPECT_EQ(m_calls[0].text, "af_skad_revenue");
    const std::string sent = m_calls[0].values.at("af_revenue");
    // Counts the digits after the point: "1.10000000" has 10 characters with the point at index 1,
    // and 10 - 1 - 1 = 8.
    EXPECT_EQ(sent.size() - sent.find('.') - 1, 8u) << sent;
    EXPECT_NEAR(std::stod(sent), 1.1, 1e-5);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Save::GetFloat(SaveKeys::Attribution::REVENUE_SINCE_LAST_CV_UPDATE, -1.f), 0.f);
    EXPECT_EQ(Save::GetInt(SaveKeys::Attribution::ATTR_TOTAL_IMPRESSIONS, 0), 1);
    EXPECT_EQ(Save::GetInt(SaveKeys::Attribution::CURRENT_CV, -1), 1);
}

} // namespace

// The crash reporter starts only on an "available" answer, which comes after the boot's first frame;
// any other answer is one error naming the status, and the game plays on.
TEST(CrashReporterStartupTest, StartsOnlyWhenItsDependenciesAreAvailable) {
    using Platform::CrashReporter;
    const std::pair<CrashReporter::DependencyStatus, bool> cases[] = {
        {CrashReporter::DependencyStatus::AVAILABLE, true},
        {CrashReporter::DependencyStatus::UNAVAILABLE_MISSING, false},
        {CrashReporter::DependencyStatus::UNAVAILABLE_UPDATE_REQUIRED, false},
    };
    for (const auto& [status, starts] : cases) {
        CrashReporter::Reset();
        CrashReporter::SetDependencyStatus(status);
        // The status and the log capture must be there before the boot, or the answer and its
        // error line would be missed.
        LogCapture log;
        TestSupport::GameHarness game;
        game.Boot();
        game.RunFrames(3);
        EXPECT_EQ(CrashReporter::IsInitialized(), starts) << CrashReporter::StatusName(status);
        const std::string name = CrashReporter::StatusName(status);
        int named = 0;
        for (const std::string& line : log.Errors()) {
            named += line.find("crash reporter") != std::string::npos && line.find(name) != std::string::npos;
        }
        EXPECT_EQ(named, starts ? 0 : 1) << name;
        game.Shutdown();
    }
    // The status is static, so the last case must not leak into later tests.
    CrashReporter::Reset();
}
