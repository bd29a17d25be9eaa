#pragma once

#include "settings/Competition.h"

#include <optional>
#include <string>

namespace DorixServerObjects {

// Rules read off a competition. The winner and the index scores need exactly two teams.
class CompetitionExtensions {
public:
    static bool GetHasStarted(const Competition& competition);
    static bool GetHasFinished(const Competition& competition);
    // The first team only with a strictly higher score; a tie goes to the second.
    static std::optional<std::string> GetWinningTeamID(const Competition& competition);
    static bool IsWinningTeam(const Competition& competition, const std::string& teamID);
    static int GetScore(const Competition& competition, int teamIndex);
    static int GetScore(const Competition& competition, const std::string& teamID);

    CompetitionExtensions() = delete;
};

} // namespace DorixServerObjects
