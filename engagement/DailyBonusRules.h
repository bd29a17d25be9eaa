#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The daily roll's arithmetic, without a popup: the stored day, the days since it, the streak, the
// calendar strip and the roll. Calendar days are the player's, in the process's local time zone.
class DailyBonusRules {
public:
    static constexpr int DAYS_IN_WEEK = 7;
    static constexpr int MAX_NUMBER_OF_TICK_BOXES_ON_SCREEN = 16;
    static constexpr int NUM_BOOTS_BEFORE_FIRST_DAILY_BONUS = 2;
    static constexpr int TEN_TOTAL = 10;
    static constexpr int64_t REAL_DAY_MS = 86400000;
    // Ticks of 100 ns from 0001-01-01 to 1970-01-01.
    static constexpr int64_t EPOCH_TICKS = 621355968000000000;

    enum class SpecialBonusSequence : int { DOUBLE = 0, TEN = 1, DOUBLETEN = 2, NORMAL = 3 };

    // The stored form of a day: decimal ticks of its UTC instant whose top two bits are binary 10,
    // marking a local date-time, so older saves load unchanged.
    static std::string EncodeStoredDate(int64_t epochMillis);
    // Null for text that is no stored date.
    static std::optional<int64_t> DecodeStoredDate(std::string_view text);

    // The instant of local midnight of the local calendar day holding epochMillis.
    static int64_t LocalMidnight(int64_t epochMillis);
    // Whole calendar days from the local day of stored to the local day of now (negative when the
    // clock went back); a day with a daylight-saving change still counts as one.
    static int64_t CalendarDaysBetween(int64_t storedMillis, int64_t nowMillis);
    // dayLength 0 or a real day's length: calendar days; any other: short test days.
    static int64_t ElapsedDays(int64_t storedMillis, int64_t nowMillis, int64_t dayLength);
    static bool IsShortDay(int64_t dayLength) { return dayLength != 0 && dayLength != REAL_DAY_MS; }

    // The streak index after e elapsed days: a missed day (e > 1) starts again.
    static int NextStreakIndex(int storedIndex, int64_t elapsedDays);
    // The first day index of the strip for today's index d.
    static int StripStart(int streakIndex);
    static bool IsSeventhDay(int dayIndex) { return dayIndex % DAYS_IN_WEEK == DAYS_IN_WEEK - 1; }
    // The comeback coins of an ordinary day: the array lists the ordinary days from the second on,
    // seventh days skipped; its last value repeats. 0 for the first day or an empty array.
    static int OrdinaryDayBonus(int dayIndex, const std::vector<int32_t>& bonuses);

    struct ProbabilitySet {
        float dice7orLess = 0.0f;
        float dice8orMore = 0.0f;
        float doubleDice = 0.0f;
        float dorix = 0.0f;
        float dorixAndDouble = 0.0f;
        int32_t coinsThreshold = 0;
    };
    struct Roll {
        int die1 = 0;
        int die2 = 0;
    };
    // Draws in [0, 1).
    using Random = std::function<float()>;
    // The set with the largest threshold not above the balance, the first on a tie; null for none.
    static const ProbabilitySet* ChooseSet(const std::vector<ProbabilitySet>& sets, int64_t balance);
    // No sets at all: no roll (it pays nothing). No set for the balance, or weights that add up to
    // nothing: the default roll, 1 and 1.
    static std::optional<Roll> DrawDice(const std::vector<ProbabilitySet>& sets, int64_t balance,
                                        const Random& random);
    static SpecialBonusSequence Sequence(const Roll& roll);
    static int RollTotal(const Roll& roll);
};
