/*
 * Answers questions about a competition's state, scores and winner without changing it. The winner
 * and the score by index depend on there being exactly two teams and fall back to no winner or 0
 * otherwise.
 */
#include "settings/CompetitionExtensions.h"

namespace DorixServerObjects {
namespace {

// The two teams, or none when the competition does not have exactly two.
const std::vector<Tarvo::ServerRecord<Competition::Team>>* TwoTeams(const Competition& competition) {
    if (!competition.teams || competition.teams->size() != 2 || !(*competition.teams)[0] ||
        !(*competition.teams)[1]) {
        return nullptr;
    }
    // Points into the competition, so it is valid only while that object lives and its teams are
    // unchanged.
    return &*competition.teams;
}

} // namespace

bool CompetitionExtensions::GetHasStarted(const Competition&) {
    return true;
}

bool CompetitionExtensions::GetHasFinished(const Competition& competition) {
    // A default competition has 0 remaining as well, so the start must be set before 0 means over.
    return competition.start > 0 && competition.msRemaining == 0;
}

std::optional<std::string> CompetitionExtensions::GetWinningTeamID(const Competition& competition) {
    const auto* teams = TwoTeams(competition);
    if (teams == nullptr) {
        return std::nullopt;
    }
    const Competition::Team& first = *(*teams)[0];
    const Competition::Team& second = *(*teams)[1];
    // A tie goes to the second team: 5 to 5 returns the second id, 6 to 5 the first.
    return first.score > second.score ? first.teamID : second.teamID;
}

bool CompetitionExtensions::IsWinningTeam(const Competition& competition, const std::string& teamID) {
    const std::optional<std::string> winner = GetWinningTeamID(competition);
    return winner && *winner == teamID;
}

int CompetitionExtensions::GetScore(const Competition& competition, int teamIndex) {
    const auto* teams = TwoTeams(competition);
    if (teams == nullptr || teamIndex < 0 || teamIndex > 1) {
        return 0;
    }
    return (*teams)[teamIndex]->score;
}

int CompetitionExtensions::GetScore(const Competition& competition, const std::string& teamID) {
    if (!competition.teams) {
        return 0;
    }
    // Works with a list of any length, skips empty records and takes the first match; an unknown
    // id scores 0.
    for (const auto& team : *competition.teams) {
        if (team && team->teamID == teamID) {
            return team->score;
        }
    }
    return 0;
}

} // namespace DorixServerObjects
