#pragma once

#include "core/BucketBase.h"

// The seasonal competition: the server's team assignment replaces the device's, and the keys of an
// earlier season are dropped.
class BucketCompetition : public BucketBase {
public:
    static constexpr const char* XMAS_SEEN_EXPLANATION = "xmas_seen_explanation";
    static constexpr const char* XMAS_ACKNOWLEDGED = "xmas_acknowledged";
    static constexpr const char* XMAS_TEAM_ID = "xmas_team_id";
    static constexpr const char* XMAS_TEAM_TYPE = "xmas_team_type";
    static constexpr const char* XMAS_COMPETITION_ID = "xmas_competition_id";
    static constexpr const char* XMAS_COMPETITION_SEEN_RESULTS = "xmas_competition_seen_results";
    static constexpr const char* XMAS_COMPETITION_PERSONAL_PROGRESS = "xmas_competition_personal_progress";
    static constexpr const char* XMAS_COMPETITION_ACTIVE = "xmas_competition_active";
    static constexpr const char* XMAS_COMPETITION_SESSIONS_SINCE_STATS =
        "xmas_competition_sessions_since_stats";
    static constexpr const char* XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN =
        "xmas_competition_days_remaining_on_join";

    using BucketBase::BucketBase;

    void RemoveAnyOldKeys() override;
    void HandleBucketServerData(const JsonTable& data) override;
    void HandleLegacyServerData(const JsonTable& data) override;

private:
    void TakeServerTeam(const JsonTable& data);
};
