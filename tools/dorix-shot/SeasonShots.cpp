/*
 * Registers three pictures of the seasonal popups, each fed with a competition built in memory. A
 * HomeStage entry runs ShowJoin or ShowStats, which opens its popup and then drives it through the
 * popup's own handlers, as a tap or an answer would. If the popup doesn't open, nothing further is
 * done.
 */
#include "tools/dorix-shot/SeasonShots.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engagement/PopupSeasonCompetition.h"
#include "engagement/PopupStatsSeasonCompetition.h"
#include "tools/dorix-shot/HomeStage.h"

#include <memory>
#include <string>

namespace {

using Core::Utils::PopupBase;
using Core::Utils::SaveDataManager;
using DorixServerObjects::Competition;

// The two pictures of the standings popup.
enum class Kind { RESULTS, GOAL };

std::shared_ptr<Competition> MakeCompetition(std::int64_t msRemaining, int snow, int elf) {
    auto competition = std::make_shared<Competition>();
    competition->objectID = "season";
    competition->start = 1;
    competition->msRemaining = msRemaining;
    // The team list is an optional that starts out empty, so it needs a value before push_back can
    // reach through it.
    competition->teams.emplace();
    for (const auto& [id, score] : {std::pair{"snow", snow}, {"elf", elf}}) {
        auto team = std::make_shared<Competition::Team>();
        team->teamID = id;
        team->score = score;
        competition->teams->push_back(team);
    }
    return competition;
}

void ShowJoin() {
    // The pick, with the player's side chosen.
    if (auto* popup = PopupBase::ShowPopup<PopupSeasonCompetition>(PopupSeasonCompetition::TEMPLATE_PATH)) {
        // Nine days left is 9 * 86400000 = 777600000 ms. The LL keeps the product in 64 bits; in a
        // 32-bit int it would overflow from 25 days on.
        popup->Init(PopupSeasonCompetition::State::EXPLANATION, MakeCompetition(9 * 86400000LL, 0, 0));
        popup->PressedContinuePlayingButton();
        popup->OnTeamRightPressed();
    }
}

void ShowStats(Kind kind) {
    auto* popup =
        PopupBase::ShowPopup<PopupStatsSeasonCompetition>(PopupStatsSeasonCompetition::TEMPLATE_PATH);
    if (popup == nullptr) {
        return;
    }
    // Saved before Init and before the competition arrives, so the side is known whenever the
    // popup reads it.
    SaveDataManager::SetString(SaveKeys::Competition::XMAS_TEAM_ID, "elf");
    if (kind == Kind::RESULTS) {
        // A winner's results.
        popup->Init(PopupStatsSeasonCompetition::State::RESULTS);
        // No time is left and elf beats snow by 51377 to 48210, so the side saved above has won.
        popup->GetCompetitionSuccess(MakeCompetition(0, 48210, 51377));
    } else {
        // The standings while the season runs, with the player's goal well on its way.
        SaveDataManager::SetInt(SaveKeys::Competition::XMAS_COMPETITION_PERSONAL_PROGRESS, 640);
        popup->Init(PopupStatsSeasonCompetition::State::STATS);
        popup->GetCompetitionSuccess(MakeCompetition(4 * 86400000LL, 31870, 29544));
    }
}

} // namespace

void SeasonShots::Register() {
    HomeStage::Register("Shots/SeasonJoin", {{0, ShowJoin}});
    HomeStage::Register("Shots/SeasonResults", {{0, [] { ShowStats(Kind::RESULTS); }}});
    HomeStage::Register("Shots/SeasonGoal", {{0, [] { ShowStats(Kind::GOAL); }}});
}
