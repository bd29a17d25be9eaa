#include "engine/Random.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "shell/DorixScreenManager.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/PlayBot.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using GameplayTest::PlayBot;
using GameplayTest::PlayFixture;
using AdventureLevels = PlayFixture;

// A game of a big board lasts long, but never this long.
constexpr int MAX_TURNS_PER_GAME = 1500;
// Games the bot may take to win a level: one game can be dealt badly.
constexpr int ATTEMPTS = 5;

// The greedy bot plays every shipped adventure level, with all its special cells, to its end. Every
// game must end (no turn hangs), and every level must be won (its first star) by the bot within a few
// games: a level the bot cannot win has thresholds out of reach for a player too.
TEST_F(AdventureLevels, TheBotPlaysEveryShippedLevelToItsEndAndWinsIt) {
    const auto levels = LevelManager::Instance()->GetChallenges();
    ASSERT_GE(levels.size(), 30u);
    PlayBot bot(20240611, true);
    for (std::size_t index = 0; index < levels.size(); ++index) {
        const auto& level = levels[index];
        const int target =
            level->starThresholds && !level->starThresholds->empty() ? (*level->starThresholds)[0] : 0;
        bool won = false;
        for (int attempt = 1; attempt <= ATTEMPTS && !won; ++attempt) {
            Engine::Random::InitState(static_cast<int>(index) * 100 + attempt);
            LevelManager::Instance()->SetCurrentLevel(static_cast<int>(index));
            DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
            m_game.RunFrames(40);
            ASSERT_EQ(Grid().GetGridWidth(), level->gridWidth) << index;
            // A kind of special cell met for the first time is explained first; the player reads on.
            if (FTUE* ftue = Screen().GetGameObject()->GetComponentInChildren<FTUE>(true)) {
                for (int frame = 0; frame < 120; ++frame) {
                    if (ftue->IsExplainerShowing()) {
                        ftue->OnButtonPress();
                    }
                    m_game.RunFrames(1);
                }
            }
            const std::size_t endsBefore = m_gameOvers.size();
            const int noMovesBefore = m_noMovesLeft;
            int turns = 0;
            int frames = 0;
            // The game ends when no piece fits, or at once when the third star is reached.
            while (!Grid().IsGameOverSet()) {
                if (bot.Step(Grid(), Tray())) {
                    ASSERT_FALSE(bot.Hung()) << "level " << index + 1 << " after " << turns << " turns";
                    ASSERT_FALSE(bot.Stuck() && !Grid().IsGameOverSet()) << "level " << index + 1;
                    ++turns;
                    ASSERT_LT(turns, MAX_TURNS_PER_GAME) << "level " << index + 1;
                }
                m_game.RunFrames(1);
                ASSERT_LT(++frames, MAX_TURNS_PER_GAME * PlayBot::MAX_TURN_FRAMES);
            }
            bot.Reset();
            RunUntilIdle();
            m_game.RunFrames(5);
            EXPECT_TRUE(m_noMovesLeft == noMovesBefore + 1 || m_gameOvers.size() > endsBefore)
                << "level " << index + 1 << " did not end";
            const int score = Score().Score();
            won = score >= target;
            std::printf("level %2zu (%dx%d, %zu special cells), game %d: %s, score %d of %d, %d turns\n",
                        index + 1, level->gridWidth, level->gridHeight,
                        level->gridData ? level->gridData->size() : 0, attempt, won ? "won" : "lost", score,
                        target, turns);
        }
        EXPECT_TRUE(won) << "level " << index + 1 << " was not won in " << ATTEMPTS << " games";
    }
}

} // namespace
