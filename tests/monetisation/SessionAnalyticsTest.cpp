/*
 * Moves a manual clock while pausing and resuming the game, and checks the session records, the
 * saved use statistics and the milestone events that follow. A milestone rule pairs an amount Y
 * with a window of X milliseconds, and both numbers appear in the name of the event sent. Events
 * are flushed and then counted by name in the recorded analytics. A booted game is already in the
 * foreground, so tests that use the session helper pause first, as the helper begins with a
 * resume.
 */
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engine/Clock.h"
#include "engine/Time.h"
#include "monetisation/Handler.h"
#include "monetisation/TarvoAnalyticUAEvents.h"
#include "monetisation/UseStatsManager.h"
#include "settings/GameSettingsManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Core::UseStatsManager;
using Save = Core::Utils::SaveDataManager;
using UASettings = TarvoObjects::GameSettings::UserAdquisitionsEventsSettings;

class SessionAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { BootFresh(); }

    // Also called in the middle of a test, after a Shutdown, to start a second run on the same
    // save data. The flush and Clear drop the boot's own events, so counts start from zero.
    void BootFresh() {
        m_game.Boot();
        Core::Analytics::Handler::SetUserId(std::string("p1"));
        Core::Analytics::Handler::FlushSession();
        m_analytics.Clear();
    }
    static void Advance(int64_t millis) { Engine::Time::GetManualClock()->AdvanceMillis(millis); }
    int Count(const std::string& name) const {
        const std::vector<std::string> names = m_analytics.RecordedNames();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    // Returning to the foreground, then staying millis before going to the background.
    void Session(int64_t millis) {
        m_game.Resume();
        Advance(millis);
        m_game.Pause();
    }
    // Takes the amount first and the window second: Rule(3, 86400000) asks for three occurrences
    // within 24 * 3600 * 1000 ms, one day.
    static std::shared_ptr<UASettings::UserAdquisitionEventData> Rule(int32_t Y, int32_t X) {
        auto rule = std::make_shared<UASettings::UserAdquisitionEventData>();
        rule->Y = Y;
        rule->X = X;
        return rule;
    }
    static UASettings& Milestones() {
        // A reference to the pointer inside the live settings, so a record created below is stored
        // there and the game sees the rule.
        auto& record =
            Tarvo::GameSettingsManager::Instance()->GetGameSettings()->userAdquisitionEventsSettings;
        if (!record) {
            record = std::make_shared<UASettings>();
        }
        return *record;
    }

    TestSupport::RecordingAnalytics m_analytics;
    TestSupport::GameHarness m_game;
};

TEST_F(SessionAnalyticsTest, OnlyAStayLongerThanOneSecondIsASession) {
    // Ends the foreground stay that the boot began; the Clear then removes anything this pause
    // recorded.
    m_game.Pause();
    m_analytics.Clear();
    Session(1000);
    EXPECT_EQ(Count("session_length"), 0);
    // One millisecond over the limit: a stay of 1000 ms sends nothing, one of 1001 ms does.
    Session(1001);
    ASSERT_EQ(Count("session_length"), 1);
    const std::vector<JsonTable> records = m_analytics.Records();
    const JsonTable& parameters = *records.back().Get("parameters").AsTable();
    ASSERT_EQ(parameters.Size(), 3u);
    EXPECT_EQ(parameters.KeyAt(0), "start_time");
    EXPECT_EQ(parameters.KeyAt(1), "end_time");
    EXPECT_EQ(parameters.KeyAt(2), "session_length");
    EXPECT_EQ(parameters.Get("session_length").AsLong(), 1001);
    EXPECT_EQ(parameters.Get("end_time").AsLong() - parameters.Get("start_time").AsLong(), 1001);
}

TEST_F(SessionAnalyticsTest, UseStatsCountBootsSessionsAndForegroundTime) {
    const int64_t install = UseStatsManager::GetInstallTime();
    EXPECT_GT(install, 0);
    EXPECT_EQ(UseStatsManager::GetNumberOfBoots(), 1);
    const int32_t sessions = UseStatsManager::GetNumberOfSessions();
    // The first launch counts as a session of its own, and it starts at the install time.
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(UseStatsManager::GetSessionStartTime(), install);
    m_game.Pause();
    // Read after the pause, so the time of the boot's session is already in the total and the
    // difference is the 60000 ms stay alone.
    const int64_t before = Save::GetLong(SaveKeys::UseStats::ACCUMULATIVE_SESSION_TIME, 0);
    Session(60000);
    EXPECT_EQ(Save::GetLong(SaveKeys::UseStats::ACCUMULATIVE_SESSION_TIME, 0) - before, 60000);
    EXPECT_EQ(UseStatsManager::GetNumberOfSessions(), sessions + 1);
    m_game.Resume();
    m_game.Shutdown();

    // Moves the clock so that an install time wrongly written again by the second boot would
    // differ from the first.
    Advance(1000);
    m_game.Boot();
    EXPECT_EQ(UseStatsManager::GetInstallTime(), install);
    EXPECT_EQ(UseStatsManager::GetNumberOfBoots(), 2);
}

TEST_F(SessionAnalyticsTest, DaysSinceInstallWithAndWithoutTheTimeOfDay) {
    // 23:50 and 00:10 the next day, local time.
    std::tm evening{};
    evening.tm_year = 2026 - 1900;
    evening.tm_mon = 2;
    evening.tm_mday = 10;
    evening.tm_hour = 23;
    evening.tm_min = 50;
    // A negative value lets mktime work out whether daylight saving applies.
    evening.tm_isdst = -1;
    const int64_t from = static_cast<int64_t>(std::mktime(&evening)) * 1000;
    // Twenty minutes are 1200000 ms, far below the 86400000 of a whole day, yet they cross
    // midnight: 0 whole days but 1 calendar day.
    const int64_t to = from + 20 * 60 * 1000;
    EXPECT_EQ(UseStatsManager::WholeDaysBetween(from, to), 0);
    EXPECT_EQ(UseStatsManager::CalendarDaysBetween(from, to), 1);
}

TEST_F(SessionAnalyticsTest, ThreeSessionsInADaySendTheMilestoneOnceInThisAndLaterRuns) {
    Milestones().YSessionsInXMilliseconds = Rule(3, 86400000);
    m_game.Pause();
    // One stay more than the rule asks for, so a milestone sent again after it was reached would
    // show up as a second event.
    for (int i = 0; i < 4; ++i) {
        Session(2000);
    }
    m_game.Resume();
    Core::Analytics::Handler::FlushSession();
    EXPECT_EQ(Count("3SessionsIn86400000Milliseconds"), 1);
    m_game.Shutdown();

    BootFresh();
    // The same rule is in force again and is met again, so a count of 0 shows that the sent
    // milestone is remembered across the restart.
    Milestones().YSessionsInXMilliseconds = Rule(3, 86400000);
    for (int i = 0; i < 3; ++i) {
        Session(2000);
        m_game.Resume();
    }
    Core::Analytics::Handler::FlushSession();
    EXPECT_EQ(Count("3SessionsIn86400000Milliseconds"), 0);
}

TEST_F(SessionAnalyticsTest, StampsOlderThanTheWindowNoLongerCount) {
    Milestones().YSessionsInXMilliseconds = Rule(2, 10000);
    m_game.Pause();
    Session(2000);
    Advance(20000);
    // This resume comes 2000 + 20000 = 22000 ms after the previous one, outside the window of
    // 10000 ms, so the two do not make a pair.
    m_game.Resume();
    Core::Analytics::Handler::FlushSession();
    EXPECT_EQ(Count("2SessionsIn10000Milliseconds"), 0);
    m_game.Pause();
    Advance(3000);
    // Only 3000 ms after the last resume, which is inside the window: the second occurrence is
    // reached.
    m_game.Resume();
    Core::Analytics::Handler::FlushSession();
    EXPECT_EQ(Count("2SessionsIn10000Milliseconds"), 1);
}

TEST_F(SessionAnalyticsTest, PlayTimeAddsUpAcrossPeriodsAndAnUnmatchedEndDropsThem) {
    Milestones().YTimeSpentInXMilliseconds = Rule(60000, 3600000);
    m_game.Pause();
    Session(30000);
    Advance(5000);
    // The two stays add up to 30000 + 30000 = 60000 ms, exactly the amount asked for; the 5000 ms
    // in the background are not play time.
    Session(30000);
    Core::Analytics::Handler::FlushSession();
    EXPECT_EQ(Count("60000TimeSpentIn3600000Milliseconds"), 1);

    Milestones().YTimeSpentInXMilliseconds = Rule(100, 1000);
    // The game is in the background, so no play period is open for this end to close; the saved
    // list of end stamps must come out empty.
    Tarvo::AnalyticUAEvents::EndYTimeSpentInXHours();
    EXPECT_EQ(Save::GetString(SaveKeys::AnalyticsUAEvents::ANALYTICS_UA_EVENTS_TIME_STAMPS,
                              std::string(Tarvo::AnalyticUAEvents::EVENT_YTIMESPENTINXHOURS_ID) + "End", ""),
              "[]");
}

TEST_F(SessionAnalyticsTest, AMilestoneOfOneSendsAtTheFirstOccurrence) {
    Milestones().YAdsClickedInXMilliseconds = Rule(1, 1000);
    Tarvo::AnalyticUAEvents::TryToSendEventYAdsClickedInXHours();
    // The first call already meets a rule of one; the second must not send the event again.
    Tarvo::AnalyticUAEvents::TryToSendEventYAdsClickedInXHours();
    Core::Analytics::Handler::FlushSession();
    EXPECT_EQ(Count("1AdsClickedIn1000Milliseconds"), 1);
}

} // namespace
