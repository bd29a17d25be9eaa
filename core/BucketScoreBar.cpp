/*
 * Folds scores sent by the back end into this bucket. Both server handlers run the same pass,
 * which hands one key at a time to CompareKeysGreater, and that method acts further only when
 * TakeGreaterInt reports a change.
 */
#include "core/BucketScoreBar.h"

#include "core/BucketGamePlay.h"
#include "core/DorixSaveManager.h"
#include "engagement/FacebookHelper.h"

#include <algorithm>
#include <string>

void BucketScoreBar::HandleBucketServerData(const JsonTable& data) {
    MergeBestScores(data);
}

void BucketScoreBar::HandleLegacyServerData(const JsonTable& data) {
    MergeBestScores(data);
}

void BucketScoreBar::CompareKeysGreater(const JsonTable& serverData, std::string_view param,
                                        std::string_view append) {
    std::string fullKey(param);
    fullKey.append(append);
    if (!TakeGreaterInt(serverData, fullKey)) {
        return;
    }
    if (param == HIGHSCORE && append == ENDLESS_LEVEL) {
        const int best = m_data.Get(fullKey).AsInt();
        // The leaderboard post needs a logged-in player; the event below is sent either way.
        if (Core::Facebook::FacebookHelper::IsInitialized() && Core::Facebook::FacebookHelper::IsLoggedIn()) {
            Core::Facebook::FacebookHelper::PostLeaderboardScore(best);
        }
        DorixSaveManager::SendHighScoreUpdatedEvent(best);
    }
}

void BucketScoreBar::MergeBestScores(const JsonTable& data) {
    CompareKeysGreater(data, HIGHSCORE, ENDLESS_LEVEL);
    CompareKeysGreater(data, HIGHSCORE, EXPERT_LEVEL);
    CompareKeysGreater(data, GAMES_PLAYED, "");
    // Without a whole number here, the three merges above still stand and only the levels are
    // skipped.
    const JsonValue* unlocked = data.Find(BucketGamePlay::LEVEL_UNLOCKED);
    if (unlocked == nullptr || !unlocked->IsInt()) {
        return;
    }
    // A count of 3 merges levels 0, 1 and 2; 20000 is cut to 10000; zero or less merges none.
    const int levels = std::min(unlocked->AsInt(), MAX_MERGED_LEVELS);
    for (int i = 0; i < levels; ++i) {
        const std::string level = std::to_string(i);
        CompareKeysGreater(data, MAX_STARS, level);
        CompareKeysGreater(data, HIGHSCORE, level);
    }
}
