/*
 * Turns instants into local calendar days, elapsed days into a streak index, and weighted random
 * draws into two dice and their total. A stored date decodes to epoch milliseconds, which
 * ElapsedDays compares with now, and its result is what NextStreakIndex takes. DrawDice picks its
 * weights through ChooseSet, and RollTotal scores the result through Sequence. Nothing here keeps
 * state between calls: the local time zone comes from the process and the randomness from the
 * caller.
 */
#include "engagement/DailyBonusRules.h"

#include <algorithm>
#include <charconv>
#include <ctime>

namespace {

constexpr uint64_t LOCAL_KIND = uint64_t{2} << 62;
constexpr uint64_t TICKS_MASK = (uint64_t{1} << 62) - 1;
constexpr int64_t TICKS_PER_MS = 10000;

// For example, -1 ms gives second -1, where plain division would give 0, the first second of 1970.
std::tm LocalTime(int64_t epochMillis) {
    // Floor, so an instant before 1970 lands in the right second.
    const std::time_t seconds =
        static_cast<std::time_t>(epochMillis >= 0 ? epochMillis / 1000 : (epochMillis - 999) / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at its end.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Check: 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
    // 135080 - 719468 is 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int64_t LocalDayNumber(int64_t epochMillis) {
    const std::tm local = LocalTime(epochMillis);
    return DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                         static_cast<unsigned>(local.tm_mday));
}

// The pairs of each outcome, as unordered faces.
using Pair = std::array<int, 2>;
// The five tables together hold each of the 21 unordered pairs exactly once, so 4-6 is left out of
// EIGHT_OR_MORE and 5-5 out of DOUBLES. Moving a pair changes which weight governs it.
const std::vector<Pair> SEVEN_OR_LESS = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6},
                                         {2, 3}, {2, 4}, {2, 5}, {3, 4}};
const std::vector<Pair> EIGHT_OR_MORE = {{2, 6}, {3, 5}, {3, 6}, {4, 5}, {5, 6}};
const std::vector<Pair> DOUBLES = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}};
const std::vector<Pair> TEN = {{4, 6}};
const std::vector<Pair> DOUBLE_TEN = {{5, 5}};

} // namespace

std::string DailyBonusRules::EncodeStoredDate(int64_t epochMillis) {
    // The kind sets the top bit, so the signed decimal text starts with a minus sign;
    // DecodeStoredDate reads it as signed and masks the kind off again.
    const auto ticks = static_cast<uint64_t>(epochMillis * TICKS_PER_MS + EPOCH_TICKS) & TICKS_MASK;
    return std::to_string(static_cast<int64_t>(ticks | LOCAL_KIND));
}

std::optional<int64_t> DailyBonusRules::DecodeStoredDate(std::string_view text) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: empty text, trailing characters and out-of-range values
    // are all refused.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    const auto ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & TICKS_MASK);
    return (ticks - EPOCH_TICKS) / TICKS_PER_MS;
}

int64_t DailyBonusRules::LocalMidnight(int64_t epochMillis) {
    std::tm local = LocalTime(epochMillis);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Makes mktime work out whether daylight saving applies at midnight; the flag of the original
    // instant would be an hour off on a day when the clocks change.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local)) * 1000;
}

int64_t DailyBonusRules::CalendarDaysBetween(int64_t storedMillis, int64_t nowMillis) {
    return LocalDayNumber(nowMillis) - LocalDayNumber(storedMillis);
}

int64_t DailyBonusRules::ElapsedDays(int64_t storedMillis, int64_t nowMillis, int64_t dayLength) {
    if (IsShortDay(dayLength)) {
        // IsShortDay has ruled out a zero divisor. With 60000 ms days, 150000 ms counts as 2.
        return (nowMillis - storedMillis) / dayLength;
    }
    return CalendarDaysBetween(storedMillis, nowMillis);
}

// The same day keeps the index and the next day adds one: stored 4 gives 4 after 0 days, 5 after
// 1, and 0 after 2 or when the clock went back.
int DailyBonusRules::NextStreakIndex(int storedIndex, int64_t elapsedDays) {
    if (elapsedDays > 1 || elapsedDays < 0) {
        return 0;
    }
    return std::max(storedIndex, 0) + static_cast<int>(elapsedDays);
}

int DailyBonusRules::StripStart(int streakIndex) {
    // Indices 0 to 7 give 0 and 8 to 14 give 7, so index 7 still belongs to the first strip.
    return ((streakIndex - 1) / DAYS_IN_WEEK) * DAYS_IN_WEEK;
}

int DailyBonusRules::OrdinaryDayBonus(int dayIndex, const std::vector<int32_t>& bonuses) {
    if (dayIndex <= 0 || bonuses.empty()) {
        return 0;
    }
    // Subtracts the seventh days passed so far: index 1 reads entry 0, 5 reads 4 and 8 reads 6.
    // Index 6, a seventh day, reads entry 5 just as 7 does, so it is not filtered out here.
    const int index = std::min(dayIndex - 1 - dayIndex / DAYS_IN_WEEK, static_cast<int>(bonuses.size()) - 1);
    return index >= 0 ? bonuses[static_cast<std::size_t>(index)] : 0;
}

// The result points into sets, so it is valid only while that vector lives unchanged.
const DailyBonusRules::ProbabilitySet* DailyBonusRules::ChooseSet(const std::vector<ProbabilitySet>& sets,
                                                                  int64_t balance) {
    const ProbabilitySet* chosen = nullptr;
    for (const ProbabilitySet& set : sets) {
        if (set.coinsThreshold <= balance &&
            (chosen == nullptr || set.coinsThreshold > chosen->coinsThreshold)) {
            chosen = &set;
        }
    }
    return chosen;
}

std::optional<DailyBonusRules::Roll> DailyBonusRules::DrawDice(const std::vector<ProbabilitySet>& sets,
                                                               int64_t balance, const Random& random) {
    if (sets.empty()) {
        return std::nullopt;
    }
    const ProbabilitySet* set = ChooseSet(sets, balance);
    if (set == nullptr) {
        return Roll{1, 1};
    }
    const std::array<std::pair<float, const std::vector<Pair>*>, 5> outcomes = {
        {{set->dice7orLess, &SEVEN_OR_LESS},
         {set->dice8orMore, &EIGHT_OR_MORE},
         {set->doubleDice, &DOUBLES},
         {set->dorix, &TEN},
         {set->dorixAndDouble, &DOUBLE_TEN}}};
    float sum = 0.0f;
    for (const auto& [weight, pairs] : outcomes) {
        sum += std::max(weight, 0.0f);
    }
    // Written as a negation so that a NaN sum also ends in the default roll.
    if (!(sum > 0.0f)) {
        return Roll{1, 1};
    }
    // In [0, sum): some outcome always wins.
    const float r = std::clamp(random(), 0.0f, 1.0f) * sum;
    float running = 0.0f;
    const std::vector<Pair>* won = nullptr;
    for (const auto& [weight, pairs] : outcomes) {
        running += std::max(weight, 0.0f);
        // Weights need not add up to 1. With 50, 30, 10, 5, 5 and a draw of 0.85, r is 85 and the
        // running sums 50, 80, 90 choose DOUBLES. The strict comparison keeps a zero weight from
        // winning when r is 0.
        if (running > r) {
            won = pairs;
            break;
        }
    }
    if (won == nullptr) {
        // r rounded up to the sum: the last outcome with a weight.
        for (const auto& [weight, pairs] : outcomes) {
            if (weight > 0.0f) {
                won = pairs;
            }
        }
    }
    const auto pick =
        std::min(static_cast<std::size_t>(std::clamp(random(), 0.0f, 1.0f) * static_cast<float>(won->size())),
                 won->size() - 1);
    const Pair pair = (*won)[pick];
    // A third draw decides which die shows which face; it is used up even for a double.
    return random() < 0.5f ? Roll{pair[0], pair[1]} : Roll{pair[1], pair[0]};
}

DailyBonusRules::SpecialBonusSequence DailyBonusRules::Sequence(const Roll& roll) {
    const int sum = roll.die1 + roll.die2;
    if (sum == TEN_TOTAL) {
        return roll.die1 == roll.die2 ? SpecialBonusSequence::DOUBLETEN : SpecialBonusSequence::TEN;
    }
    return roll.die1 == roll.die2 ? SpecialBonusSequence::DOUBLE : SpecialBonusSequence::NORMAL;
}

// A plain double counts twice, so 3-3 gives 12 and the default 1-1 gives 4; both tens pay a fixed
// amount instead of their sum.
int DailyBonusRules::RollTotal(const Roll& roll) {
    const int sum = roll.die1 + roll.die2;
    switch (Sequence(roll)) {
    case SpecialBonusSequence::DOUBLE:
        return 2 * sum;
    case SpecialBonusSequence::DOUBLETEN:
        return 200;
    case SpecialBonusSequence::TEN:
        return 100;
    case SpecialBonusSequence::NORMAL:
        break;
    }
    return sum;
}
