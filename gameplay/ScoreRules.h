#pragma once

#include <cstdint>
#include <vector>

// The arithmetic of scoring, without a scene: the turn's bonuses, coins per points and stars.
class ScoreRules {
public:
    // Added once per turn that made a multi-line, whatever the count.
    static constexpr int MULTI_LINE_BONUS = 5;
    // Added when a turn of the endless or expert game leaves the board empty.
    static constexpr int EMPTY_BOARD_BONUS = 10;

    // What one line summed to ten does to the turn's counters. Lines of the same frame time are one
    // moment: a second or further line in a moment is a multi-line, a further moment a combo. Both
    // counters start a turn at -1 and lastCombo at 0.
    static void CountTenMade(double frameTime, double& lastCombo, int& tenComboThisTurn,
                             int& multilinesMadeThisTurn);

    // The turn's points again for every further moment, less 5 for every multi-line counted; never
    // negative.
    static int ComboBonus(int scoreThisTurn, int multilinesMadeThisTurn, int tenComboThisTurn);

    // Coins that a score has earned; none when pointsPerCoin is 0 or less.
    static int CoinsForScore(int score, float pointsPerCoin);

    // The stars a score reaches: thresholds at or below it.
    static int StarsFor(int score, const std::vector<int32_t>& thresholds);

    // How full a star bar is between the previous threshold and its own, from 0 to 1.
    static float TargetBarFill(int score, int previousThreshold, int threshold);

    ScoreRules() = delete;
};
