/*
 * Turns a turn's cleared lines into counters, and scores into bonuses, coins, stars and bar fill.
 * The functions hold no state: the caller owns the counters that CountTenMade updates and later
 * passes them to ComboBonus.
 */
#include "gameplay/ScoreRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

void ScoreRules::CountTenMade(double frameTime, double& lastCombo, int& tenComboThisTurn,
                              int& multilinesMadeThisTurn) {
    if (lastCombo != frameTime) {
        ++tenComboThisTurn;
    }
    // From -1, -1 and 0, lines at times 5, 5 and 6 give one multi-line and one further moment.
    if (lastCombo == frameTime || lastCombo == 0.0) {
        ++multilinesMadeThisTurn;
    }
    lastCombo = frameTime;
}

int ScoreRules::ComboBonus(int scoreThisTurn, int multilinesMadeThisTurn, int tenComboThisTurn) {
    // 25 points with one multi-line and one further moment give (25 - 5) * 1 = 20. The 64-bit
    // product cannot overflow before the clamp.
    const int64_t base =
        static_cast<int64_t>(scoreThisTurn) - int64_t{MULTI_LINE_BONUS} * multilinesMadeThisTurn;
    const int64_t amount = base * tenComboThisTurn;
    return static_cast<int>(std::clamp<int64_t>(amount, 0, std::numeric_limits<int>::max()));
}

int ScoreRules::CoinsForScore(int score, float pointsPerCoin) {
    // The negated test also turns away NaN.
    if (!(pointsPerCoin > 0.0f) || score <= 0) {
        return 0;
    }
    const double coins = std::floor(static_cast<double>(score) / static_cast<double>(pointsPerCoin));
    return coins >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                         : static_cast<int>(coins);
}

int ScoreRules::StarsFor(int score, const std::vector<int32_t>& thresholds) {
    return static_cast<int>(std::count_if(thresholds.begin(), thresholds.end(),
                                          [score](int32_t threshold) { return score >= threshold; }));
}

float ScoreRules::TargetBarFill(int score, int previousThreshold, int threshold) {
    // Equal thresholds would divide by zero below.
    if (threshold <= previousThreshold) {
        return score >= threshold ? 1.0f : 0.0f;
    }
    const float fill =
        static_cast<float>(score - previousThreshold) / static_cast<float>(threshold - previousThreshold);
    return std::clamp(fill, 0.0f, 1.0f);
}
