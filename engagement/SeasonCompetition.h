#pragma once

#include "settings/Competition.h"
#include "settings/DorixGameSettings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Tarvo {
class ResponseObjectHandler;
}

// The rules of the seasonal team competition shared by the start screen, its popups and the game
// over: what counts as finished, who wins, the personal target, and the prizes.
namespace SeasonCompetition {

inline constexpr const char* CURRENT_COMPETITION_CLIENT_ID = "christmas2017";
// The stored team id of a player who opted out.
inline constexpr const char* OPTED_OUT_TEAM_ID = "none";
inline constexpr std::int32_t DEFAULT_PERSONAL_TARGET = 1000;
inline constexpr std::int64_t MS_PER_DAY = 86400000;

enum class TeamType { LEFT = 0, RIGHT = 1, NONE = 2 };

bool HasFinished(const DorixServerObjects::Competition& competition);
// Index of the winning team. A tie has no winner, so nobody is offered the prize twice or by
// accident; neither has an answer without exactly two teams.
std::optional<int> WinningTeamIndex(const DorixServerObjects::Competition& competition);
bool IsWinningTeam(const DorixServerObjects::Competition& competition, const std::string& teamId);
// 0 without exactly two teams.
std::int32_t Score(const DorixServerObjects::Competition& competition, int teamIndex);
std::string TeamId(const DorixServerObjects::Competition& competition, int teamIndex);

// The first ramp entry, in list order, whose days are at most the days left on joining.
std::int32_t PersonalTarget(const DorixServerObjects::DorixGameSettings::CompetitionSettings* settings,
                            std::int32_t daysOnJoin);
// Whole days left, rounded up; never below 0.
std::int32_t DaysRemainingOnJoin(std::int64_t msRemaining);
// How full the personal bar is, in [0, 1]. A target of 0 or less has nothing left to reach: full.
float GoalFraction(std::int32_t progress, std::int32_t target);

// The first competition of the answer, in its order, that belongs to the current campaign.
std::shared_ptr<DorixServerObjects::Competition>
FindCurrent(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer);

// The stored competition id and team id, when both are set and the team is a real one (a player
// who left the competition, "none", has none).
struct StoredEntry {
    std::string competitionId;
    std::string teamId;
};
std::optional<StoredEntry> StoredTeam();
// Where the game's count of lines summed to ten goes at game over: only while the competition is
// on, for a stored real team and a count above 0.
std::optional<StoredEntry> GameOverScoreTarget(std::int32_t dorix);
// Sends that count to the player's team (see GameOverScoreTarget). True when a score was sent.
bool SendGameOverScore(std::int32_t dorix);

// Grants the skin's product through the ledger, so the prize is owned and not only shown as new.
// False when there is no such product or the player owns it already.
bool GrantSkin(const std::string& skinName);
bool OwnsSkin(const std::string& skinName);

} // namespace SeasonCompetition
