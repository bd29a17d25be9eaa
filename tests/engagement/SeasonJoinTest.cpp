/*
 * A player's way into the season's competition is played through the join popup: explanation, team
 * choice or opting out, then the saved result. The popup fetches the competition from a loopback
 * backend and writes the choice to the save data, and SendGameOverScore later relies on that data.
 * The tests call the button handlers directly, so they also cover presses that a disabled button
 * would hold back. Answers are collected in the fixture and read after the popup has had time to
 * close.
 */
#include "backend/JSON.h"
#include "backend/Server.h"
#include "backend/ServerEndpoints.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engagement/PopupSeasonCompetition.h"
#include "engagement/SeasonCompetition.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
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
namespace Keys = SaveKeys::Competition;
namespace Season = SeasonCompetition;

using TestSupport::CompetitionJson;

class SeasonJoinTest : public TestSupport::SeasonFixture {
protected:
    void SetUp() override {
        TestSupport::SeasonBackend::Options options;
        // The few milliseconds over four days matter: exactly four would be saved as 4, while this
        // shows that a started day is rounded up.
        options.msRemaining = 4 * Season::MS_PER_DAY + 5;
        // Another campaign's competition first: the popup walks past it.
        JsonTable other = CompetitionJson(9 * Season::MS_PER_DAY, 0, 0);
        // Only the client id marks it as foreign, so the popup has to select by that field and not
        // by position in the list.
        other["client_id"] = "halloween2017";
        options.earlier.emplace_back("a_other", other);
        ASSERT_TRUE(m_season.Start(options));
    }
    // The join popup in its explanation state, once it has fetched the season's competition.
    PopupSeasonCompetition* OpenJoinPopup() {
        auto* popup = Core::Utils::PopupBase::ShowPopup<PopupSeasonCompetition>(
            PopupSeasonCompetition::TEMPLATE_PATH, [this](int answer) { m_answers.push_back(answer); });
        // A popup that could not be made and a fetch that never finished both come back as null,
        // so callers need a single check.
        if (popup == nullptr) {
            return nullptr;
        }
        popup->Init(PopupSeasonCompetition::State::EXPLANATION, nullptr);
        return TestSupport::RunUntil(m_game, [popup] { return popup->GetCompetition() != nullptr; })
                   ? popup
                   : nullptr;
    }

    // Filled by the popup's callback through this fixture, so it gathers the answers of every
    // popup opened in one test.
    std::vector<int> m_answers;
};

TEST_F(SeasonJoinTest, APlayerJoinsATeamThroughThePopupAndAGameScoresForIt) {
    BootOnline();
    // An earlier pick is forgotten when the popup opens.
    SaveDataManager::SetString(Keys::XMAS_TEAM_ID, "snow");
    PopupSeasonCompetition* popup = OpenJoinPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(SaveDataManager::GetString(Keys::XMAS_TEAM_ID, ""), "");
    EXPECT_TRUE(SaveDataManager::GetBool(Keys::XMAS_SEEN_EXPLANATION));
    // This is the season's own entry and not the one placed before it, which would have left
    // "a_other" here.
    EXPECT_EQ(SaveDataManager::GetString(Keys::XMAS_COMPETITION_ID, ""), "c1");
    EXPECT_TRUE(SaveDataManager::GetBool(Keys::XMAS_COMPETITION_ACTIVE));

    popup->PressedContinuePlayingButton();
    ASSERT_EQ(popup->GetState(), PopupSeasonCompetition::State::PICK_TEAM);
    EXPECT_TRUE(popup->m_pickTeamObject->IsActiveSelf());
    EXPECT_FALSE(popup->m_pickTeamContinueButton->GetInteractable());
    // Without a team, continue does nothing.
    popup->PressedContinuePlayingButton();
    EXPECT_FALSE(popup->IsClosing());

    // The chosen side's button is disabled and the other one enabled, so a player can change sides
    // until continue is pressed. The last choice is the one saved.
    popup->OnTeamLeftPressed();
    EXPECT_FALSE(popup->m_teamLeftButton->GetInteractable());
    popup->OnTeamRightPressed();
    EXPECT_TRUE(popup->m_teamLeftButton->GetInteractable());
    EXPECT_FALSE(popup->m_teamRightButton->GetInteractable());
    EXPECT_TRUE(popup->m_pickTeamContinueButton->GetInteractable());
    popup->PressedContinuePlayingButton();
    // The popup is already closing after the first press, so this second one must not produce
    // another answer.
    popup->PressedContinuePlayingButton();
    m_game.RunSeconds(1.0);

    EXPECT_EQ(m_answers, std::vector<int>{PopupSeasonCompetition::TEAM_PICKED});
    EXPECT_TRUE(SaveDataManager::GetBool(Keys::XMAS_ACKNOWLEDGED));
    EXPECT_EQ(SaveDataManager::GetString(Keys::XMAS_TEAM_ID, ""), "elf");
    // The right team is saved as type 1 and opting out as type 2. The default of -1 keeps a
    // missing value apart from both.
    EXPECT_EQ(SaveDataManager::GetInt(Keys::XMAS_TEAM_TYPE, -1), 1);
    // Four days and a moment left: five whole days.
    EXPECT_EQ(SaveDataManager::GetInt(Keys::XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN, 0), 5);

    EXPECT_TRUE(Season::SendGameOverScore(7));
    // Elf starts at 20, and the 7 just sent makes 27.
    ASSERT_TRUE(TestSupport::RunUntil(
        m_game, [this] { return m_season.competitions->TeamScore("c1", "elf") == 27; }));
    EXPECT_EQ(m_season.competitions->TeamScore("c1", "snow"), 10);
}

TEST_F(SeasonJoinTest, OptingOutAndAFinishedCompetition) {
    BootOnline();
    PopupSeasonCompetition* popup = OpenJoinPopup();
    ASSERT_NE(popup, nullptr);
    // Opting out is offered in the team choice, so the explanation has to be left first.
    popup->PressedContinuePlayingButton();
    popup->OnOptOutPressed();
    EXPECT_TRUE(popup->m_confirmOptOutObject->IsActiveSelf());
    // Cancelling only takes the question away; the popup stays open, and opting out can be asked
    // for again.
    popup->OnOptOutCancelPressed();
    EXPECT_FALSE(popup->m_confirmOptOutObject->IsActiveSelf());
    popup->OnOptOutPressed();
    popup->OnOptOutConfirmPressed();
    m_game.RunSeconds(1.0);
    // Opting out gives the same answer as picking a team, so a caller can tell them apart only by
    // the saved team id or type.
    EXPECT_EQ(m_answers, std::vector<int>{PopupSeasonCompetition::TEAM_PICKED});
    EXPECT_EQ(SaveDataManager::GetString(Keys::XMAS_TEAM_ID, ""), Season::OPTED_OUT_TEAM_ID);
    EXPECT_EQ(SaveDataManager::GetInt(Keys::XMAS_TEAM_TYPE, -1), 2);
    EXPECT_TRUE(SaveDataManager::GetBool(Keys::XMAS_ACKNOWLEDGED));
    EXPECT_FALSE(Season::SendGameOverScore(7));

    // A competition that has ended is not joined: continue closes without an answer.
    m_answers.clear();
    // Replaces the running competition under the same id with one that has no time left, so the
    // next popup fetches an ended one.
    m_season.competitions->PutCompetition("c1", CompetitionJson(0, 10, 20));
    popup = OpenJoinPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(SaveDataManager::GetBool(Keys::XMAS_COMPETITION_ACTIVE, true));
    popup->PressedContinuePlayingButton();
    EXPECT_TRUE(popup->IsClosing());
    m_game.RunSeconds(1.0);
    EXPECT_TRUE(m_answers.empty());
}

} // namespace
