/*
 * Checks the date helpers against a clock and a time zone that the tests set themselves. DateTest
 * puts a manual clock behind Engine::Time, while ScopedTimeZone changes TZ for the whole process,
 * so no other thread may be using the environment meanwhile.
 */
#include "core/Date.h"

#include "engine/Clock.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace {

using Core::Utils::Date;

// Sets the process time zone for one test and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The text is copied because setenv may invalidate the pointer. If TZ was not set, m_old
        // stays empty and the destructor removes the variable again.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

class DateTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Time::Reset(m_clock); }
    // A fresh clock takes over, so the time set by this test does not reach the next one.
    void TearDown() override { Engine::Time::Reset(std::make_shared<Engine::ManualClock>()); }

    std::shared_ptr<Engine::ManualClock> m_clock = std::make_shared<Engine::ManualClock>();
};

TEST_F(DateTest, EpochTimesComeFromTheEngineClock) {
    m_clock->SetEpochMillis(1767225600999);
    EXPECT_EQ(Date::GetEpochTimeMills(), 1767225600999);
    EXPECT_EQ(Date::GetEpochTimeSeconds(), 1767225600); // the milliseconds are dropped
    m_clock->AdvanceMillis(1);
    EXPECT_EQ(Date::GetEpochTimeSeconds(), 1767225601);
}

TEST_F(DateTest, UtcOffsetTruncatesTowardsZero) {
    // POSIX zone strings count hours west of Greenwich as positive.
    const struct {
        const char* zone;
        int hours;
    } cases[] = {{"UTC0", 0}, {"<-0330>3:30", -3}, {"<+0530>-5:30", 5}, {"<+14>-14", 14}, {"<-10>10", -10}};
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(Date::GetUTCOffsetHours(), c.hours) << c.zone;
    }
}

TEST_F(DateTest, TimeMillsIsOneSecondPastMidnightUtc) {
    // The result is midnight UTC plus 1000 ms: 2 January 1970 gives 86400000 + 1000 = 86401000.
    // Impossible dates and these dates before 1970 give 0.
    const struct {
        int year, month, day;
        int64_t expected;
    } cases[] = {
        {1970, 1, 1, 1000}, {1970, 1, 2, 86401000}, {2026, 1, 1, 1767225601000}, {2024, 2, 29, 1709164801000},
        {1969, 12, 31, 0},                    // before the epoch
        {2023, 2, 29, 0},   {2024, 13, 1, 0}, // no such date
        {1, 1, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Date::GetTimeMills(c.year, c.month, c.day), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
}

} // namespace
