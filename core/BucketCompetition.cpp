/*
 * Applies the server's team to the saved competition data through one shared path for both kinds
 * of server message, and erases the keys of an earlier season.
 */
#include "core/BucketCompetition.h"

#include <array>

namespace {

// These texts are written out here because SaveKeys holds constants only for the xmas keys.
constexpr std::array<const char*, 5> OLD_KEYS = {"halloween_seen_explanation", "halloween_acknowledged",
                                                 "halloween_team_id", "halloween_team_type",
                                                 "halloween_competition_id"};

} // namespace

void BucketCompetition::RemoveAnyOldKeys() {
    for (const char* key : OLD_KEYS) {
        m_data.Erase(key);
    }
}

void BucketCompetition::HandleBucketServerData(const JsonTable& data) {
    TakeServerTeam(data);
}

void BucketCompetition::HandleLegacyServerData(const JsonTable& data) {
    TakeServerTeam(data);
}

void BucketCompetition::TakeServerTeam(const JsonTable& data) {
    const JsonValue* competition = data.Find(XMAS_COMPETITION_ID);
    const JsonValue* team = data.Find(XMAS_TEAM_ID);
    const JsonValue* teamType = data.Find(XMAS_TEAM_TYPE);
    // The three values are taken together or not at all, so a partial answer cannot pair a new
    // team with an old competition.
    if (competition == nullptr || team == nullptr || teamType == nullptr) {
        return;
    }
    m_data.Set(XMAS_COMPETITION_ID, *competition);
    m_data.Set(XMAS_TEAM_ID, *team);
    m_data.Set(XMAS_TEAM_TYPE, *teamType);
    // These two flags are optional, so one the server leaves out keeps its device value.
    for (const char* key : {XMAS_ACKNOWLEDGED, XMAS_SEEN_EXPLANATION}) {
        if (const JsonValue* value = data.Find(key)) {
            m_data.Set(key, *value);
        }
    }
}
