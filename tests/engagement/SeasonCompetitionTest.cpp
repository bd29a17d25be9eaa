/*
 * These tests check how a two-team competition is judged and scored, first as pure rules on
 * objects built in memory, then against a loopback backend. The rules decide whether it has
 * finished, who leads, what a player's own target is and how full the goal bar stands. The backend
 * tests put the player's team and competition ids into the save data, because both score sending
 * and the results popup take them from there. Requests finish on later frames, so those tests run
 * the game until the effect can be seen.
 */
#include "engagement/SeasonCompetition.h"
#include "backend/JSON.h"
#include "backend/Server.h"
#include "backend/ServerEndpoints.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engagement/PopupStatsSeasonCompetition.h"
#include "engine/GameObject.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/RunUntil.h"
#include "tests/support/SeasonBackend.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackCompetitions.h"
#include "tests/support/loopback/LoopbackGameSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using Core::Utils::SaveDataManager;
using DorixServerObjects::Competition;
namespace Season = SeasonCompetition;

// Teams are named t0, t1 and so on in list order, so a team's number is also the index that
// WinningTeamIndex returns.
std::shared_ptr<Competition> Make(std::int64_t start, std::int64_t msRemaining,
                                  std::vector<std::int32_t> scores) {
    auto made = std::make_shared<Competition>();
    Competition& competition = *made;
    competition.start = start;
    competition.msRemaining = msRemaining;
    // The team list is optional; this makes it present even when no scores are given.
    competition.teams.emplace();
    for (std::size_t i = 0; i < scores.size(); ++i) {
        auto team = std::make_shared<Competition::Team>();
        team->teamID = "t" + std::to_string(i);
        team->score = scores[i];
        competition.teams->push_back(team);
    }
    return made;
}

TEST(SeasonCompetitionRules, FinishedWinnerAndScores) {
    // The first three fields are the input and the rest the expected answers. The last is the
    // score of the team at index 1, as on the right side of the display.
    struct Case {
        std::int64_t start, msRemaining;
        std::vector<std::int32_t> scores;
        bool finished;
        std::optional<int> winner;
        std::int32_t right;
    };
    const Case cases[] = {
        {5, 0, {3, 2}, true, 0, 2},
        {5, 10, {2, 3}, false, 1, 3},
        {0, 0, {2, 3}, false, 1, 3},           // not started: not finished
        {5, 0, {4, 4}, true, std::nullopt, 4}, // a tie has no winner
        {5, 0, {9}, true, std::nullopt, 0},    // not two teams: no winner, scores 0
        {5, 0, {1, 2, 3}, true, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto made = Make(c.start, c.msRemaining, c.scores);
        const Competition& competition = *made;
        SCOPED_TRACE(testing::Message() << c.start << "/" << c.msRemaining << " teams " << c.scores.size());
        EXPECT_EQ(Season::HasFinished(competition), c.finished);
        EXPECT_EQ(Season::WinningTeamIndex(competition), c.winner);
        EXPECT_EQ(Season::Score(competition, 1), c.right);
        // An empty optional never equals a number, so in the rows without a winner both of these
        // lines expect false. A leading team counts as winning even while the competition still
        // runs, as in the second row.
        EXPECT_EQ(Season::IsWinningTeam(competition, "t0"), c.winner == 0);
        EXPECT_EQ(Season::IsWinningTeam(competition, "t1"), c.winner == 1);
    }
    // Team t0 wins here, 3 to 2, but an empty id, as a player without a team has, belongs to no
    // winner.
    EXPECT_FALSE(Season::IsWinningTeam(*Make(5, 0, {3, 2}), ""));
}

TEST(SeasonCompetitionRules, PersonalTargetDaysAndGoalBar) {
    DorixServerObjects::DorixGameSettings::CompetitionSettings settings;
    settings.personalRampSettings.emplace();
    // The list runs from most days to fewest, and that order matters. With 40 days all three
    // entries qualify and the first gives 300; with 12 the entry for 20 is passed over and the one
    // for 10 gives 200. Turned round, both would give 50.
    for (const auto& [days, required] : {std::pair{20, 300}, {10, 200}, {3, 50}}) {
        auto entry = std::make_shared<
            DorixServerObjects::DorixGameSettings::CompetitionSettings::PersonalRampSettings>();
        entry->daysRemaining = days;
        entry->dorixRequired = required;
        settings.personalRampSettings->push_back(entry);
    }
    // The first entry in list order whose days are at most the join's days.
    EXPECT_EQ(Season::PersonalTarget(&settings, 40), 300);
    EXPECT_EQ(Season::PersonalTarget(&settings, 12), 200);
    EXPECT_EQ(Season::PersonalTarget(&settings, 3), 50);
    // Two days is below the smallest entry, so nothing matches and the default is used, just as
    // when there are no settings at all.
    EXPECT_EQ(Season::PersonalTarget(&settings, 2), Season::DEFAULT_PERSONAL_TARGET);
    EXPECT_EQ(Season::PersonalTarget(nullptr, 40), Season::DEFAULT_PERSONAL_TARGET);

    // A started day counts as a whole one: one millisecond is 1 day, and one millisecond more than
    // a day is 2. Only zero gives 0.
    EXPECT_EQ(Season::DaysRemainingOnJoin(0), 0);
    EXPECT_EQ(Season::DaysRemainingOnJoin(1), 1);
    EXPECT_EQ(Season::DaysRemainingOnJoin(Season::MS_PER_DAY), 1);
    EXPECT_EQ(Season::DaysRemainingOnJoin(Season::MS_PER_DAY + 1), 2);

    // The fraction is held between 0 and 1, so 150 of 100 still fills the bar exactly and a
    // negative score leaves it empty.
    EXPECT_FLOAT_EQ(Season::GoalFraction(25, 100), 0.25f);
    EXPECT_FLOAT_EQ(Season::GoalFraction(150, 100), 1.0f);
    EXPECT_FLOAT_EQ(Season::GoalFraction(-4, 100), 0.0f);
    // A target of 0 or less shows a full bar rather than dividing by it.
    EXPECT_FLOAT_EQ(Season::GoalFraction(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(Season::GoalFraction(3, -5), 1.0f);
}

// Only the backend is started here. Each test boots the game itself, so it can add competitions
// before the game goes online.
class SeasonCompetitionBackendTest : public TestSupport::SeasonFixture {
protected:
    void SetUp() override { ASSERT_TRUE(m_season.Start()); }
};

TEST_F(SeasonCompetitionBackendTest, AGameOverScoresForTheTeamButNotForAPlayerWhoLeft) {
    BootOnline();
    SaveDataManager::SetString(SaveKeys::Competition::XMAS_COMPETITION_ID, "c1");
    // No team yet, a count of 0, and a player who opted out send nothing.
    EXPECT_FALSE(Season::SendGameOverScore(4));
    SaveDataManager::SetString(SaveKeys::Competition::XMAS_TEAM_ID, "elf");
    EXPECT_FALSE(Season::SendGameOverScore(0));
    SaveDataManager::SetString(SaveKeys::Competition::XMAS_TEAM_ID, Season::OPTED_OUT_TEAM_ID);
    EXPECT_FALSE(Season::SendGameOverScore(4));

    SaveDataManager::SetString(SaveKeys::Competition::XMAS_TEAM_ID, "elf");
    EXPECT_TRUE(Season::SendGameOverScore(4));
    // The call returns before the server has counted the score. Elf starts at 20, so 24 means that
    // 4 was added once.
    ASSERT_TRUE(TestSupport::RunUntil(
        m_game, [this] { return m_season.competitions->TeamScore("c1", "elf") == 24; }));
    EXPECT_EQ(m_season.competitions->TeamScore("c1", "snow"), 10);
    EXPECT_EQ(m_season.competitions->TeamScore("c1", "none"), 0);
}

TEST_F(SeasonCompetitionBackendTest, TheResultsOfferTheClaimOnlyToAWinnerAndATieHasNone) {
    // A start other than 0 with no time left is what the rules above count as finished.
    const auto finished = [](int snow, int elf) {
        return JsonTable{{"client_id", Season::CURRENT_COMPETITION_CLIENT_ID},
                         {"start", 1},
                         {"ms_remaining", 0},
                         {"teams", JsonList{JsonValue(JsonTable{{"team_id", "snow"}, {"score", snow}}),
                                            JsonValue(JsonTable{{"team_id", "elf"}, {"score", elf}})}}};
    };
    m_season.competitions->PutCompetition("won", finished(10, 30));
    m_season.competitions->PutCompetition("tie", finished(30, 30));
    BootOnline();
    SaveDataManager::SetString(SaveKeys::Competition::XMAS_TEAM_ID, "elf");
    struct Case {
        const char* id;
        bool claim;
    };
    for (const Case c : {Case{"won", true}, Case{"tie", false}}) {
        SCOPED_TRACE(c.id);
        SaveDataManager::SetString(SaveKeys::Competition::XMAS_COMPETITION_ID, c.id);
        // Set to true beforehand so that the later check shows the popup clearing it. That check
        // also passes true as the default, so a missing key would not pass for a cleared one.
        SaveDataManager::SetBool(SaveKeys::Competition::XMAS_COMPETITION_ACTIVE, true);
        std::vector<int> answers;
        auto* popup = Core::Utils::PopupBase::ShowPopup<PopupStatsSeasonCompetition>(
            PopupStatsSeasonCompetition::TEMPLATE_PATH, [&](int answer) { answers.push_back(answer); });
        ASSERT_NE(popup, nullptr);
        popup->Init(PopupStatsSeasonCompetition::State::STATS);
        // The competition stays null until the fetch completes. Only then can the popup find that
        // it has ended and move from the STATS asked for to RESULTS.
        ASSERT_TRUE(TestSupport::RunUntil(m_game, [popup] { return popup->GetCompetition() != nullptr; }));
        EXPECT_EQ(popup->GetState(), PopupStatsSeasonCompetition::State::RESULTS);
        EXPECT_EQ(popup->m_claimButton->IsActiveSelf(), c.claim);
        EXPECT_EQ(popup->m_closeButton->IsActiveSelf(), !c.claim);
        EXPECT_FALSE(SaveDataManager::GetBool(SaveKeys::Competition::XMAS_COMPETITION_ACTIVE, true));
        // The handlers are called directly, whether or not their button is visible. A winner's
        // first claim answers and the two later presses add nothing; in a tie both claims are
        // ignored and closing gives the answer.
        popup->OnClaimPressed();
        popup->OnClaimPressed();
        popup->OnClosePressed();
        m_game.RunSeconds(1.0);
        EXPECT_EQ(answers, c.claim ? std::vector<int>{PopupStatsSeasonCompetition::RESULTS_CLAIM_REWARD}
                                   : std::vector<int>{PopupStatsSeasonCompetition::RESULTS_NO_CLAIM});
    }
}

} // namespace
