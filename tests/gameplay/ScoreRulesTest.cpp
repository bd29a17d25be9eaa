#include "gameplay/ScoreRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TurnCase {
    const char* name;
    // Frame time of each line summed to ten, in order.
    std::vector<double> tens;
    int expectedMultilines;
    int expectedCombos;
};

TEST(ScoreRules, LinesOfOneFrameAreOneMomentAndLaterMomentsAreCombos) {
    const TurnCase cases[] = {
        {"nothing", {}, -1, -1},
        {"one line", {1.0}, 0, 0},
        {"two lines in one frame", {1.0, 1.0}, 1, 0},
        {"two in one frame then one later", {1.0, 1.0, 1.5}, 1, 1},
        {"three in one frame", {2.0, 2.0, 2.0}, 2, 0},
        {"three in one frame then one later", {2.0, 2.0, 2.0, 2.5}, 2, 1},
        {"three separate moments", {1.0, 1.2, 1.4}, 0, 2},
    };
    for (const TurnCase& c : cases) {
        double lastCombo = 0.0;
        int combos = -1;
        int multilines = -1;
        for (double t : c.tens) {
            ScoreRules::CountTenMade(t, lastCombo, combos, multilines);
        }
        EXPECT_EQ(multilines, c.expectedMultilines) << c.name;
        EXPECT_EQ(combos, c.expectedCombos) << c.name;
    }
}

TEST(ScoreRules, ComboPaysTheTurnAgainLessFivePerMultiLineAndNeverGoesNegative) {
    // Two lines of 5 dice in one moment, one more later: 15 dice points, +5 multi-line, then the
    // combo is the dice points again.
    EXPECT_EQ(ScoreRules::ComboBonus(15 + ScoreRules::MULTI_LINE_BONUS, 1, 1), 15);
    // Three in one moment and one later: 5 is taken off twice although the bonus added 5 once.
    EXPECT_EQ(ScoreRules::ComboBonus(20 + 5, 2, 1), 15);
    EXPECT_EQ(ScoreRules::ComboBonus(12, 0, 2), 24);
    // A turn of few points with many multi-lines would go below zero.
    EXPECT_EQ(ScoreRules::ComboBonus(6, 3, 1), 0);
}

TEST(ScoreRules, CoinsStarsAndBars) {
    EXPECT_EQ(ScoreRules::CoinsForScore(250, 100.0f), 2);
    EXPECT_EQ(ScoreRules::CoinsForScore(99, 100.0f), 0);
    EXPECT_EQ(ScoreRules::CoinsForScore(500, 0.0f), 0);
    EXPECT_EQ(ScoreRules::CoinsForScore(500, -3.0f), 0);

    const std::vector<int32_t> thresholds{10, 20, 30};
    EXPECT_EQ(ScoreRules::StarsFor(9, thresholds), 0);
    EXPECT_EQ(ScoreRules::StarsFor(20, thresholds), 2);
    EXPECT_EQ(ScoreRules::StarsFor(31, thresholds), 3);

    EXPECT_FLOAT_EQ(ScoreRules::TargetBarFill(15, 10, 20), 0.5f);
    EXPECT_FLOAT_EQ(ScoreRules::TargetBarFill(5, 10, 20), 0.0f);
    EXPECT_FLOAT_EQ(ScoreRules::TargetBarFill(25, 10, 20), 1.0f);
    // Two equal thresholds do not divide by zero.
    EXPECT_FLOAT_EQ(ScoreRules::TargetBarFill(20, 20, 20), 1.0f);
}

} // namespace
