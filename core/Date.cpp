/*
 * Reads the current UTC time and the local hour offset from the engine's clock, and turns calendar
 * dates into epoch milliseconds without any clock.
 */
#include "core/Date.h"

#include "engine/Time.h"

#include <chrono>
#include <ctime>

namespace Core::Utils {

int64_t Date::GetEpochTimeMills() {
    return Engine::Time::EpochMillis();
}

int64_t Date::GetEpochTimeSeconds() {
    return GetEpochTimeMills() / 1000;
}

int Date::GetUTCOffsetHours() {
    // Floor to whole seconds so that a time just before the epoch stays on the right side of it.
    const int64_t millis = GetEpochTimeMills();
    // At -1 ms this gives (-1 - 999) / 1000 = -1, where plain division would give 0.
    const std::time_t now = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return 0;
    return static_cast<int>(local.tm_gmtoff / 3600);
}

int64_t Date::GetTimeMills(int year, int month, int day) {
    using namespace std::chrono;
    // Checked before the chrono types are built, since they hold only small values and 257 could
    // wrap into a valid month.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // Catches dates such as 30 February, which pass the range check.
    if (!date.ok())
        return 0;
    const int64_t millis = duration_cast<milliseconds>(sys_days{date}.time_since_epoch()).count() + 1000;
    return millis > 0 ? millis : 0;
}

} // namespace Core::Utils
