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

JsonTable CompetitionJson(std::int64_t msRemaining, int snow, int elf) {
    return JsonTable{{"client_id", Season::CURRENT_COMPETITION_CLIENT_ID},
                     {"start", 1},
                     {"ms_remaining", msRemaining},
                     {"teams", JsonList{JsonValue(JsonTable{{"team_id", "snow"}, {"score", snow}}),
                                        JsonValue(JsonTable{{"team_id", "elf"}, {"score", elf}})}}};
}

class SeasonJoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(m_backend.Start(), 0);
        m_backend.FeatureOf<TestSupport::LoopbackGameSettings>()->Set("christmasSettings",
                                                                      JsonTable{{"on", true}});
        m_competitions = m_backend.FeatureOf<TestSupport::LoopbackCompetitions>();
        // Another campaign's competition first: the popup walks past it.
        JsonTable other = CompetitionJson(9 * Season::MS_PER_DAY, 0, 0);
        other["client_id"] = "halloween2017";
        m_competitions->PutCompetition("a_other", other);
        m_competitions->PutCompetition("c1", CompetitionJson(4 * Season::MS_PER_DAY + 5, 10, 20));
        setenv(Tarvo::ServerEndpoints::ENV_LIVE, m_backend.BaseUrl().c_str(), 1);
    }
    void TearDown() override {
        if (m_game.IsBooted()) {
            m_game.Shutdown();
        }
        m_backend.Stop();
        unsetenv(Tarvo::ServerEndpoints::ENV_LIVE);
    }
    bool Pump(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            m_game.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void BootOnline() {
        m_game.BootWithTutorialDone();
        ASSERT_TRUE(Pump([] { return !Tarvo::Server::Instance()->AuthDetails().GetAuthPlayerId().empty(); }));
        ASSERT_TRUE(Pump([] {
            const auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
            return settings && settings->christmasSettings && settings->christmasSettings->on;
        }));
    }
    // The join popup in its explanation state, once it has fetched the season's competition.
    PopupSeasonCompetition* OpenJoinPopup() {
        auto* popup = Core::Utils::PopupBase::ShowPopup<PopupSeasonCompetition>(
            PopupSeasonCompetition::TEMPLATE_PATH, [this](int answer) { m_answers.push_back(answer); });
        if (popup == nullptr) {
            return nullptr;
        }
        popup->Init(PopupSeasonCompetition::State::EXPLANATION, nullptr);
        return Pump([popup] { return popup->GetCompetition() != nullptr; }) ? popup : nullptr;
    }

    TestSupport::LoopbackBackend m_backend;
    TestSupport::LoopbackCompetitions* m_competitions = nullptr;
    TestSupport::GameHarness m_game;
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
    EXPECT_EQ(SaveDataManager::GetString(Keys::XMAS_COMPETITION_ID, ""), "c1");
    EXPECT_TRUE(SaveDataManager::GetBool(Keys::XMAS_COMPETITION_ACTIVE));

    popup->PressedContinuePlayingButton();
    ASSERT_EQ(popup->GetState(), PopupSeasonCompetition::State::PICK_TEAM);
    EXPECT_TRUE(popup->m_pickTeamObject->IsActiveSelf());
    EXPECT_FALSE(popup->m_pickTeamContinueButton->GetInteractable());
    // Without a team, continue does nothing.
    popup->PressedContinuePlayingButton();
    EXPECT_FALSE(popup->IsClosing());

    popup->OnTeamLeftPressed();
    EXPECT_FALSE(popup->m_teamLeftButton->GetInteractable());
    popup->OnTeamRightPressed();
    EXPECT_TRUE(popup->m_teamLeftButton->GetInteractable());
    EXPECT_FALSE(popup->m_teamRightButton->GetInteractable());
    EXPECT_TRUE(popup->m_pickTeamContinueButton->GetInteractable());
    popup->PressedContinuePlayingButton();
    popup->PressedContinuePlayingButton();
    m_game.RunSeconds(1.0);

    EXPECT_EQ(m_answers, std::vector<int>{PopupSeasonCompetition::TEAM_PICKED});
    EXPECT_TRUE(SaveDataManager::GetBool(Keys::XMAS_ACKNOWLEDGED));
    EXPECT_EQ(SaveDataManager::GetString(Keys::XMAS_TEAM_ID, ""), "elf");
    EXPECT_EQ(SaveDataManager::GetInt(Keys::XMAS_TEAM_TYPE, -1), 1);
    // Four days and a moment left: five whole days.
    EXPECT_EQ(SaveDataManager::GetInt(Keys::XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN, 0), 5);

    EXPECT_TRUE(Season::SendGameOverScore(7));
    ASSERT_TRUE(Pump([this] { return m_competitions->TeamScore("c1", "elf") == 27; }));
    EXPECT_EQ(m_competitions->TeamScore("c1", "snow"), 10);
}

TEST_F(SeasonJoinTest, OptingOutAndAFinishedCompetition) {
    BootOnline();
    PopupSeasonCompetition* popup = OpenJoinPopup();
    ASSERT_NE(popup, nullptr);
    popup->PressedContinuePlayingButton();
    popup->OnOptOutPressed();
    EXPECT_TRUE(popup->m_confirmOptOutObject->IsActiveSelf());
    popup->OnOptOutCancelPressed();
    EXPECT_FALSE(popup->m_confirmOptOutObject->IsActiveSelf());
    popup->OnOptOutPressed();
    popup->OnOptOutConfirmPressed();
    m_game.RunSeconds(1.0);
    EXPECT_EQ(m_answers, std::vector<int>{PopupSeasonCompetition::TEAM_PICKED});
    EXPECT_EQ(SaveDataManager::GetString(Keys::XMAS_TEAM_ID, ""), Season::OPTED_OUT_TEAM_ID);
    EXPECT_EQ(SaveDataManager::GetInt(Keys::XMAS_TEAM_TYPE, -1), 2);
    EXPECT_TRUE(SaveDataManager::GetBool(Keys::XMAS_ACKNOWLEDGED));
    EXPECT_FALSE(Season::SendGameOverScore(7));

    // A competition that has ended is not joined: continue closes without an answer.
    m_answers.clear();
    m_competitions->PutCompetition("c1", CompetitionJson(0, 10, 20));
    popup = OpenJoinPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(SaveDataManager::GetBool(Keys::XMAS_COMPETITION_ACTIVE, true));
    popup->PressedContinuePlayingButton();
    EXPECT_TRUE(popup->IsClosing());
    m_game.RunSeconds(1.0);
    EXPECT_TRUE(m_answers.empty());
}

} // namespace
