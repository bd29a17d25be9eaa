#pragma once

#include "core/BucketBase.h"

// Scores and stars per level: each side's best is kept, and a better endless score from the back
// end is announced.
class BucketScoreBar : public BucketBase {
public:
    static constexpr const char* GAMES_PLAYED = SaveKeys::ScoreBar::GAMES_PLAYED;
    static constexpr const char* HIGHSCORE = SaveKeys::ScoreBar::HIGHSCORE;
    static constexpr const char* MAX_STARS = SaveKeys::ScoreBar::MAX_STARS;
    static constexpr const char* TEMP_SCORE = SaveKeys::ScoreBar::TEMP_SCORE;
    static constexpr const char* TEMP_DORIX = SaveKeys::ScoreBar::TEMP_DORIX;
    static constexpr const char* TIME_STAMP_STARTED = SaveKeys::ScoreBar::TIME_STAMP_STARTED;
    static constexpr const char* GAME_TIME = SaveKeys::ScoreBar::GAME_TIME;
    static constexpr const char* TIMES_BEATEN_HIGHSCORE = SaveKeys::ScoreBar::TIMES_BEATEN_HIGHSCORE;
    static constexpr const char* CHALLENGES_BEATEN = SaveKeys::ScoreBar::CHALLENGES_BEATEN;
    // Declared but not registered: its value lives in the default bucket.
    static constexpr const char* COINS_EARNED = SaveKeys::Unregistered::COINS_EARNED;

    static constexpr const char* ENDLESS_LEVEL = "-1";
    static constexpr const char* EXPERT_LEVEL = "-2";
    // The level count comes from the back end; a bad value must not stall the merge.
    static constexpr int MAX_MERGED_LEVELS = 10000;

    using BucketBase::BucketBase;

    void HandleBucketServerData(const JsonTable& data) override;
    void HandleLegacyServerData(const JsonTable& data) override;
    void CompareKeysGreater(const JsonTable& serverData, std::string_view param,
                            std::string_view append) override;

private:
    void MergeBestScores(const JsonTable& data);
};
