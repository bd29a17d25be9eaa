#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ratio>
#include <string>

namespace Core::Utils {

// Epoch times (milliseconds since 1970-01-01T00:00:00Z) to dates and texts, and back.
class TimeUtils {
public:
    static constexpr int64_t SECOND = 1000;
    static constexpr int64_t MINUTE = 60000;
    static constexpr int64_t HOUR = 3600000;
    static constexpr int64_t DAY = 86400000;

    // A UTC date-time in ticks of 100 ns; any coarser std::chrono system time converts to it.
    using DateTime = std::chrono::time_point<std::chrono::system_clock,
                                             std::chrono::duration<int64_t, std::ratio<1, 10000000>>>;

    // Where localised texts come from (a key in, its text out); the default gives the key back.
    using TextLookup = std::function<std::string(const std::string& key)>;
    static void SetTextLookup(TextLookup lookup);

    // Dates from year 1 to 9999; std::out_of_range outside them.
    static DateTime GetDateTimeFromEpochTime(int64_t ms);
    // Milliseconds since the epoch, rounded to the nearest (a half to the even neighbour).
    static int64_t ConvertDateTimeToEpochTime(DateTime date);
    // "2 January 1970": day without a leading zero, the full month name, the four-digit year.
    static std::string GetDateStringFromEpochTime(int64_t ms);
    // "2.01.70": day without a leading zero, two-digit month, the last two digits of the year.
    static std::string GetDateStringAsNumberFormatFromEpochTime(int64_t ms);
    // The "TimeUtils.Today" text when the UTC date of ms is the local date of today, else
    // GetDateStringFromEpochTime(ms).
    static std::string GetDescriptiveDateStringFromEpochTime(int64_t ms);
    // The localised "{0} days ago" and the like for the time from eventTime to now; nullopt when the
    // span's second part is below zero and no larger part is positive (most events in the future).
    static std::optional<std::string> CalculateTimeSinceString(int64_t eventTime);
    // Today's UTC weekday (0 Sunday to 6 Saturday) plus offset, wrapped once.
    static int GetDayOfTheWeek(int offset);
};

} // namespace Core::Utils
