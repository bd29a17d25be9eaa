#include "core/SaveDataManager.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/LevelManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/PopupBase.h"
#include "tests/gameplay/PlayFixture.h"

#include <gtest/gtest.h>

namespace {

using GameplayTest::PlayFixture;

// The first adventure level: stars at 12, 22 and 34 points.
class AdventureScore : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        LevelManager::Instance()->SetCurrentLevel(0);
        DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
        m_game.RunFrames(40);
    }
};

TEST_F(AdventureScore, TheFirstStarPassesTheLevelAndTheThirdEndsItAtTheNextPoints) {
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
    GameplayEvents::SendAddToScoreEvent(11);
    EXPECT_EQ(Score().GetCurrentStarsEarned(), 0);
    // One addition past the first and the third star: passed now, ended only by the next points.
    GameplayEvents::SendAddToScoreEvent(30);
    EXPECT_EQ(Score().GetCurrentStarsEarned(), 3);
    EXPECT_TRUE(m_gameOvers.empty());
    GameplayEvents::SendAddToScoreEvent(1);
    ASSERT_EQ(m_gameOvers.size(), 1u);
    EXPECT_EQ(m_gameOvers[0], std::make_pair(true, ScoreBar::GameoverLocation::CHALLENGE_COMPLETE));
    EXPECT_TRUE(Score().IsGameOver());
    // Points after the end are not counted, and the panel offers the next level.
    GameplayEvents::SendAddToScoreEvent(5);
    EXPECT_EQ(Score().Score(), 42);
    EXPECT_TRUE(Score().m_nextLevel && Score().m_nextLevel->IsActiveSelf());
    EXPECT_FALSE(Score().m_restart->IsActiveSelf());
    EXPECT_FALSE(Screen().m_highscoreObject->IsActiveSelf());
    EXPECT_GE(LevelManager::GetCurrentUnlockedLevel(), 1);
    // The adventure game lives in memory only.
    EXPECT_EQ(Core::Utils::SaveDataManager::GetInt("temp_score", "00", -7), -7);
}

TEST_F(AdventureScore, AnUndoBelowAStarShowsTheLossButKeepsTheStarsEarned) {
    GameplayEvents::SendAddToScoreEvent(13);
    GameplayEvents::SendSaveEvent(1);
    GameplayEvents::SendAddToScoreEvent(10);
    ASSERT_EQ(Score().GetCurrentStarsEarned(), 2);
    GameplayEvents::SendUndoEvent(1);
    EXPECT_EQ(Score().Score(), 13);
    EXPECT_EQ(Score().GetCurrentStarsEarned(), 2);
}

} // namespace
