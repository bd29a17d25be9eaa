/*
 * Converts epoch milliseconds to calendar dates, display texts and 100 ns ticks, and back. Dates
 * go through UtcDate, and the current time comes from Date. The day text and the time-since texts
 * are fetched by key through one replaceable lookup function shared by the whole class.
 */
#include "core/TimeUtils.h"

#include "core/Date.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace Core::Utils {
namespace {

using namespace std::chrono;

constexpr int64_t TICKS_PER_MILLISECOND = 10000;
// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z.
constexpr int64_t MIN_DATE_MS = -62135596800000;
constexpr int64_t MAX_DATE_MS = 253402300799999;
constexpr const char* TODAY_KEY = "TimeUtils.Today";
constexpr const char* PLACEHOLDER = "{0}";

// Month names of the one culture the game formats dates in.
constexpr std::array<const char*, 12> MONTH_NAMES = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};

// Holding the function in a local static creates it at first use, so it is ready even for a call
// made during static initialisation. The reference lets SetTextLookup replace it.
TimeUtils::TextLookup& Lookup() {
    static TimeUtils::TextLookup lookup = [](const std::string& key) { return key; };
    return lookup;
}

// Rounds towards minus infinity, where plain division rounds towards zero. For -1 ms and DAY the
// quotient is 0 with a remainder, so the result is -1: the last day of 1969 and not the first of
// 1970.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

year_month_day UtcDate(int64_t ms) {
    return year_month_day{sys_days{days{FloorDiv(ms, TimeUtils::DAY)}}};
}

// Today's date in the device's time zone, or the UTC date when the conversion to local time fails.
year_month_day LocalDateNow() {
    const int64_t now = Date::GetEpochTimeMills();
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(now, 1000));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return UtcDate(now);
    // tm_year counts from 1900 and tm_mon from 0, while the chrono types take the real year and
    // months from 1.
    return year_month_day{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                          day{static_cast<unsigned>(local.tm_mday)}};
}

// Padding with zeros gives early years four digits too, which the short date format relies on when
// it cuts out two of them: year 476 becomes "0476" and then "76".
std::string FourDigitYear(const year_month_day& date) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", static_cast<int>(date.year()));
    return buffer;
}

// Puts the count in place of each placeholder: "{0} days ago" with 3 becomes "3 days ago". The
// search goes on behind the inserted number, and a text without a placeholder comes back
// unchanged.
std::string WithCount(const std::string& key, int64_t count) {
    std::string text = Lookup()(key);
    const std::string number = std::to_string(count);
    for (std::size_t at = text.find(PLACEHOLDER); at != std::string::npos;
         at = text.find(PLACEHOLDER, at + number.size())) {
        // The 3 is the length of PLACEHOLDER and must change with it.
        text.replace(at, 3, number);
    }
    return text;
}

} // namespace

void TimeUtils::SetTextLookup(TextLookup lookup) {
    // An empty function brings back the default, so Lookup() can be called without a check.
    Lookup() = lookup ? std::move(lookup) : [](const std::string& key) { return key; };
}

TimeUtils::DateTime TimeUtils::GetDateTimeFromEpochTime(int64_t ms) {
    // The range check also keeps the conversion to ticks, a multiplication by 10000, inside 64
    // bits.
    if (ms < MIN_DATE_MS || ms > MAX_DATE_MS)
        throw std::out_of_range("ms");
    return DateTime{milliseconds{ms}};
}

int64_t TimeUtils::ConvertDateTimeToEpochTime(DateTime date) {
    const int64_t ticks = date.time_since_epoch().count();
    // Flooring keeps the rest non-negative before 1970 too, so one rule rounds both sides. 15000
    // ticks give 1 with rest 5000, and the odd 1 goes up to 2; 25000 ticks give 2 with the same
    // rest, and the even 2 stays.
    int64_t ms = FloorDiv(ticks, TICKS_PER_MILLISECOND);
    const int64_t rest = ticks - ms * TICKS_PER_MILLISECOND; // 0 to 9999
    if (rest > TICKS_PER_MILLISECOND / 2 || (rest == TICKS_PER_MILLISECOND / 2 && (ms & 1) != 0))
        ++ms;
    return ms;
}

std::string TimeUtils::GetDateStringFromEpochTime(int64_t ms) {
    const year_month_day date = UtcDate(ms);
    // Months count from 1 and the array from 0.
    return std::to_string(static_cast<unsigned>(date.day())) + " " +
           MONTH_NAMES[static_cast<unsigned>(date.month()) - 1] + " " + FourDigitYear(date);
}

std::string TimeUtils::GetDateStringAsNumberFormatFromEpochTime(int64_t ms) {
    const year_month_day date = UtcDate(ms);
    char monthText[8];
    std::snprintf(monthText, sizeof monthText, "%02u", static_cast<unsigned>(date.month()));
    const std::string yearText = FourDigitYear(date);
    return std::to_string(static_cast<unsigned>(date.day())) + "." + monthText + "." + yearText.substr(2, 2);
}

std::string TimeUtils::GetDescriptiveDateStringFromEpochTime(int64_t ms) {
    if (UtcDate(ms) == LocalDateNow())
        return Lookup()(TODAY_KEY);
    return GetDateStringFromEpochTime(ms);
}

std::optional<std::string> TimeUtils::CalculateTimeSinceString(int64_t eventTime) {
    const int64_t span = Date::GetEpochTimeMills() - eventTime;
    // Parts of a time span: whole days, then the hour, minute and second within the day, all with
    // the sign of the span.
    const int64_t days = span / DAY;
    const int64_t hours = span / HOUR % 24;
    const int64_t minutes = span / MINUTE % 60;
    const int64_t seconds = span / SECOND % 60;
    // The largest part that is at least 1 decides the text and the smaller ones are dropped:
    // 5400000 ms is 1 hour and 30 minutes and gives the one-hour text. A count of exactly 1 has
    // its own key, for the singular.
    if (days >= 1)
        return WithCount(days == 1 ? "TimeUtils.TimeSinceDayAgo" : "TimeUtils.TimeSinceDaysAgo", days);
    if (hours >= 1)
        return WithCount(hours == 1 ? "TimeUtils.TimeSinceHourAgo" : "TimeUtils.TimeSinceHoursAgo", hours);
    if (minutes >= 1)
        return WithCount(minutes == 1 ? "TimeUtils.TimeSinceMinuteAgo" : "TimeUtils.TimeSinceMinutesAgo",
                         minutes);
    // Zero counts as seconds ago, so an event less than a second ahead, such as a span of -500 ms,
    // still gets a text.
    if (seconds >= 0)
        return WithCount(seconds == 1 ? "TimeUtils.TimeSinceSecondAgo" : "TimeUtils.TimeSinceSecondsAgo",
                         seconds);
    return std::nullopt;
}

int TimeUtils::GetDayOfTheWeek(int offset) {
    // 1970-01-01 was a Thursday.
    const int64_t daysSinceEpoch = FloorDiv(Date::GetEpochTimeMills(), DAY);
    // Day 0 plus 4 is 4, Thursday when Sunday is 0. Adding 7 before the second remainder keeps
    // days before 1970 within 0 to 6. As the wrap below happens once, the result stays in that
    // range for offsets from -7 to 7: Saturday 6 plus 1 is 7 and becomes 0.
    int day = static_cast<int>(((daysSinceEpoch + 4) % 7 + 7) % 7) + offset;
    if (day > 6)
        day -= 7;
    else if (day < 0)
        day += 7;
    return day;
}

} // namespace Core::Utils
