/*
 * Checks the conversions, date texts, elapsed-time texts and weekdays of TimeUtils against a
 * manual clock that starts at noon UTC on a Sunday. The fixture sets three things that are shared
 * by the whole process: the engine clock, the text lookup and the TZ variable. TearDown replaces
 * or restores each of them so that later tests are not affected. Expected texts contain the lookup
 * key itself, which shows which text was chosen.
 */
#include "core/TimeUtils.h"

#include "engine/Clock.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using Core::Utils::TimeUtils;
using namespace std::chrono;

constexpr int64_t SUNDAY_NOON = 1767528000000; // 2026-01-04T12:00:00Z

class TimeUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset(m_clock);
        // Answers a key with itself plus a placeholder, so a lookup of "TimeUtils.TimeSinceDayAgo"
        // filled with 1 reads "TimeUtils.TimeSinceDayAgo(1)".
        TimeUtils::SetTextLookup([](const std::string& key) { return key + "({0})"; });
        // The old zone must be copied before SetZone runs, because setenv may invalidate the
        // pointer that getenv returned.
        if (const char* tz = std::getenv("TZ"))
            m_oldZone = tz;
        SetZone("UTC0");
    }
    void TearDown() override {
        TimeUtils::SetTextLookup(nullptr);
        Engine::Time::Reset(std::make_shared<Engine::ManualClock>());
        // A variable that was not set before has to be removed again, since an empty TZ is not the
        // same as none.
        if (m_oldZone)
            setenv("TZ", m_oldZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void SetZone(const char* zone) {
        setenv("TZ", zone, 1);
        // The C library may keep using the zone it read earlier until tzset makes it look at TZ
        // again.
        tzset();
    }

    std::shared_ptr<Engine::ManualClock> m_clock = std::make_shared<Engine::ManualClock>(SUNDAY_NOON);
    std::optional<std::string> m_oldZone;
};

TEST_F(TimeUtilsTest, EpochTimesAndDateTimes) {
    EXPECT_EQ(TimeUtils::GetDateTimeFromEpochTime(0).time_since_epoch().count(), 0);
    EXPECT_EQ(TimeUtils::GetDateTimeFromEpochTime(SUNDAY_NOON), sys_days{2026y / January / 4} + 12h);
    // One millisecond more than a day before 1970 must survive the round trip, so negative times
    // may not lose their fraction.
    EXPECT_EQ(TimeUtils::ConvertDateTimeToEpochTime(TimeUtils::GetDateTimeFromEpochTime(-86400001)),
              -86400001);
    // The last millisecond of the year 9999 is still accepted; the very next one throws.
    EXPECT_EQ(TimeUtils::GetDateTimeFromEpochTime(253402300799999),
              sys_days{9999y / December / 31} + 86399999ms);
    // Beyond the years 1 to 9999 a date-time cannot be made (nor overflow its ticks).
    EXPECT_THROW(TimeUtils::GetDateTimeFromEpochTime(253402300800000), std::out_of_range);
    EXPECT_THROW(TimeUtils::GetDateTimeFromEpochTime(INT64_MIN), std::out_of_range);
    // Sub-millisecond ticks round to the nearest, a half to the even neighbour.
    const struct {
        // There are 10000 ticks in a millisecond. So 15000 is 1.5 and goes up to 2, 25000 is 2.5
        // and goes down to 2, while 25001 is just past the half and gives 3.
        int64_t ticks;
        int64_t ms;
    } cases[] = {{14999, 1}, {15000, 2}, {25000, 2}, {25001, 3},
                 {4999, 0},  {5000, 0},  {-5000, 0}, {-15000, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeUtils::ConvertDateTimeToEpochTime(
                      TimeUtils::DateTime{TimeUtils::DateTime::duration{c.ticks}}),
                  c.ms)
            << c.ticks;
}

TEST_F(TimeUtilsTest, DateTexts) {
    // The day has no leading zero, but the month and the year have two digits each. The row with
    // -1 needs rounding down to the earlier day; cutting toward zero would give 1 January 1970.
    const struct {
        int64_t ms;
        const char* longForm;
        const char* numbers;
    } cases[] = {
        {0, "1 January 1970", "1.01.70"},
        {86400000, "2 January 1970", "2.01.70"},
        {-1, "31 December 1969", "31.12.69"},
        {SUNDAY_NOON, "4 January 2026", "4.01.26"},
        {1703980800000, "31 December 2023", "31.12.23"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeUtils::GetDateStringFromEpochTime(c.ms), c.longForm);
        EXPECT_EQ(TimeUtils::GetDateStringAsNumberFormatFromEpochTime(c.ms), c.numbers);
    }
}

TEST_F(TimeUtilsTest, TodayComparesTheUtcDateWithTheLocalDate) {
    EXPECT_EQ(TimeUtils::GetDescriptiveDateStringFromEpochTime(SUNDAY_NOON), "TimeUtils.Today({0})");
    EXPECT_EQ(TimeUtils::GetDescriptiveDateStringFromEpochTime(SUNDAY_NOON - TimeUtils::DAY),
              "3 January 2026");
    // At 23:00 UTC it is already Monday in UTC+2, so Sunday's events are no longer "today" there.
    m_clock->SetEpochMillis(SUNDAY_NOON + 11 * TimeUtils::HOUR);
    // POSIX zone strings count westward, so -2 means two hours ahead of UTC. It is now 01:00 on
    // Monday there.
    SetZone("<+02>-2");
    EXPECT_EQ(TimeUtils::GetDescriptiveDateStringFromEpochTime(SUNDAY_NOON), "4 January 2026");
    // Noon UTC on Monday has the UTC date 5 January, which matches the local date, so this one
    // counts as today.
    EXPECT_EQ(TimeUtils::GetDescriptiveDateStringFromEpochTime(SUNDAY_NOON + TimeUtils::DAY),
              "TimeUtils.Today({0})");
}

TEST_F(TimeUtilsTest, TimeSince) {
    // The largest unit that is not zero picks the text, exactly 1 picks the singular key, and the
    // remainder is dropped. Days are the largest unit, so 400 days stay days. One minute ahead has
    // a seconds part of 0 and gives the zero text, while a day and 5 s ahead has -5 and gives
    // nothing.
    const struct {
        int64_t ago;
        std::optional<std::string> text;
    } cases[] = {
        {0, "TimeUtils.TimeSinceSecondsAgo(0)"},
        {1000, "TimeUtils.TimeSinceSecondAgo(1)"},
        {59999, "TimeUtils.TimeSinceSecondsAgo(59)"},
        {60000, "TimeUtils.TimeSinceMinuteAgo(1)"},
        {TimeUtils::HOUR - 1, "TimeUtils.TimeSinceMinutesAgo(59)"},
        {TimeUtils::HOUR, "TimeUtils.TimeSinceHourAgo(1)"},
        {23 * TimeUtils::HOUR + 59 * TimeUtils::MINUTE, "TimeUtils.TimeSinceHoursAgo(23)"},
        {TimeUtils::DAY, "TimeUtils.TimeSinceDayAgo(1)"},
        {400 * TimeUtils::DAY, "TimeUtils.TimeSinceDaysAgo(400)"},
        // In the future: nothing, unless the second part is still zero.
        {-999, "TimeUtils.TimeSinceSecondsAgo(0)"},
        {-1000, std::nullopt},
        {-TimeUtils::DAY - 5000, std::nullopt},
        {-TimeUtils::MINUTE, "TimeUtils.TimeSinceSecondsAgo(0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeUtils::CalculateTimeSinceString(SUNDAY_NOON - c.ago), c.text) << c.ago;

    TimeUtils::SetTextLookup([](const std::string&) { return std::string("{0} x {0}"); });
    // Every placeholder in the text is filled, not just the first.
    EXPECT_EQ(TimeUtils::CalculateTimeSinceString(SUNDAY_NOON - 5 * TimeUtils::DAY), "5 x 5");
}

TEST_F(TimeUtilsTest, DayOfTheWeek) {
    // In C++ the remainder keeps the sign of its left side, so 7 is added before the second one:
    // offset -3 gives -3, then 4, which is Thursday.
    for (int offset = -7; offset <= 7; ++offset)
        EXPECT_EQ(TimeUtils::GetDayOfTheWeek(offset), ((offset % 7) + 7) % 7) << offset; // Sunday is 0
    m_clock->SetEpochMillis(SUNDAY_NOON - TimeUtils::DAY);                               // Saturday
    EXPECT_EQ(TimeUtils::GetDayOfTheWeek(0), 6);
    EXPECT_EQ(TimeUtils::GetDayOfTheWeek(1), 0);
    m_clock->SetEpochMillis(-1); // Wednesday 1969-12-31
    // One millisecond before the epoch belongs to the previous day. Cutting toward zero would
    // answer Thursday, the first day of 1970.
    EXPECT_EQ(TimeUtils::GetDayOfTheWeek(0), 3);
    // Weekdays follow UTC, not the local zone.
    m_clock->SetEpochMillis(SUNDAY_NOON + 11 * TimeUtils::HOUR);
    SetZone("<+02>-2");
    // It is 23:00 on Sunday in UTC but already Monday locally, and the answer stays 0.
    EXPECT_EQ(TimeUtils::GetDayOfTheWeek(0), 0);
}

} // namespace
