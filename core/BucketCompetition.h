/*
 * Declares the bucket whose hooks let the server decide the player's team. Both server hooks lead
 * to TakeServerTeam, so a change there affects bucket records and legacy data alike, while
 * RemoveAnyOldKeys works on the stored data alone.
 */
#pragma once

#include "core/BucketBase.h"

// The seasonal competition: the server's team assignment replaces the device's, and the keys of an
// earlier season are dropped.
class BucketCompetition : public BucketBase {
public:
    // The constants alias SaveKeys, so the class and the key table share one spelling. Changing a
    // text there would leave values saved under the old text unfound.
    static constexpr const char* XMAS_SEEN_EXPLANATION = SaveKeys::Competition::XMAS_SEEN_EXPLANATION;
    static constexpr const char* XMAS_ACKNOWLEDGED = SaveKeys::Competition::XMAS_ACKNOWLEDGED;
    static constexpr const char* XMAS_TEAM_ID = SaveKeys::Competition::XMAS_TEAM_ID;
    static constexpr const char* XMAS_TEAM_TYPE = SaveKeys::Competition::XMAS_TEAM_TYPE;
    static constexpr const char* XMAS_COMPETITION_ID = SaveKeys::Competition::XMAS_COMPETITION_ID;
    static constexpr const char* XMAS_COMPETITION_SEEN_RESULTS =
        SaveKeys::Competition::XMAS_COMPETITION_SEEN_RESULTS;
    static constexpr const char* XMAS_COMPETITION_PERSONAL_PROGRESS =
        SaveKeys::Competition::XMAS_COMPETITION_PERSONAL_PROGRESS;
    static constexpr const char* XMAS_COMPETITION_ACTIVE = SaveKeys::Competition::XMAS_COMPETITION_ACTIVE;
    static constexpr const char* XMAS_COMPETITION_SESSIONS_SINCE_STATS =
        SaveKeys::Competition::XMAS_COMPETITION_SESSIONS_SINCE_STATS;
    static constexpr const char* XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN =
        SaveKeys::Competition::XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN;

    using BucketBase::BucketBase;

    void RemoveAnyOldKeys() override;
    void HandleBucketServerData(const JsonTable& data) override;
    void HandleLegacyServerData(const JsonTable& data) override;

private:
    // Overwrites without comparing: the server wins even when the device already has a team.
    void TakeServerTeam(const JsonTable& data);
};
