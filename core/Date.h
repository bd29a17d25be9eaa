#pragma once

#include <cstdint>

namespace Core::Utils {

// The device clock as the game reads it: UTC epoch times from the engine's clock (the manual clock in
// tests) and the hour offset of the local time zone.
class Date {
public:
    // Milliseconds since 1970-01-01T00:00:00Z. No server offset is applied here.
    static int64_t GetEpochTimeMills();
    // GetEpochTimeMills() / 1000, truncated.
    static int64_t GetEpochTimeSeconds();
    // Whole hours of (local time - UTC) now, truncated towards zero: +5:30 gives 5, -3:30 gives -3.
    static int GetUTCOffsetHours();
    // Milliseconds from the epoch to 00:00:01 UTC of that date; 0 when that moment is not after the
    // epoch or the date does not exist (years 1 to 9999).
    static int64_t GetTimeMills(int year, int month, int day);
};

} // namespace Core::Utils
