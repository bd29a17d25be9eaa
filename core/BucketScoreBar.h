#pragma once

#include "core/BucketBase.h"

// Scores and stars per level: each side's best is kept, and a better endless score from the back
// end is announced.
class BucketScoreBar : public BucketBase {
public:
    static constexpr const char* GAMES_PLAYED = "games_played";
    static constexpr const char* HIGHSCORE = "highscore";
    static constexpr const char* MAX_STARS = "maxStars";
    static constexpr const char* TEMP_SCORE = "temp_score";
    static constexpr const char* TEMP_DORIX = "temp_dorix";
    static constexpr const char* TIME_STAMP_STARTED = "time_stamp_started";
    static constexpr const char* GAME_TIME = "game_time";
    static constexpr const char* TIMES_BEATEN_HIGHSCORE = "times_beaten_highscore";
    static constexpr const char* CHALLENGES_BEATEN = "challenges_beaten";
    // Declared but not registered: its value lives in the default bucket.
    static constexpr const char* COINS_EARNED = "coins_earned";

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
