/*
 * Plays game after game with a seeded bot and, after each drop that leaves the game running, reads
 * the current save slot back and compares it with the live board, tray and score. When the moves
 * run out, it lets the animations finish, checks that the game ended once and reset its undo
 * position, then presses retry. The fixture's counters run on across games, so they are compared
 * with the number of games played.
 */
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/GridSaveState.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/PlayBot.h"

#include <gtest/gtest.h>

namespace {

using GameplayTest::PlayBot;
using GameplayTest::PlayFixture;
using Soak = PlayFixture;

constexpr int GAMES = 200;
// No endless game on a 5 x 5 board lasts anywhere near this many drops.
constexpr int MAX_TURNS_PER_GAME = 2000;

// The current slot of the ring holds exactly what is on the board, in the tray and in the score.
void ExpectSlotReadsBack(GridCreator& grid, DiceGroupTray& tray, const ScoreBar& score) {
    const int slot = grid.GetCurrentUndo();
    const auto board =
        GridSaveState::FromJson(PlayFixture::Stored("grid_state", "-1" + std::to_string(slot)));
    ASSERT_TRUE(board.has_value()) << "slot " << slot;
    ASSERT_EQ(board->size(), 25u);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            const std::optional<DiceState> live = grid.GetGridPiece(row, column)->GetDiceState();
            // Cells are stored row by row, so row 2, column 3 is entry 13; an empty cell must read
            // back as a default DiceState.
            EXPECT_EQ((*board)[static_cast<std::size_t>(row * 5 + column)], live.value_or(DiceState{}));
        }
    }
    for (int traySlot = 0; traySlot < DiceGroupTray::SLOT_COUNT; ++traySlot) {
        const std::string stored =
            PlayFixture::Stored("tray_state_", GamePlaySaveManager::SubKey(traySlot, -1, slot));
        // Stays empty when no piece holds this tray slot, so the save must hold an empty string
        // there too.
        std::string live;
        for (DiceGroup* piece : tray.GetDiceGroups()) {
            if (piece->GetTraySlotId() == traySlot) {
                live = piece->GetState().ToJson();
            }
        }
        EXPECT_EQ(stored, live) << "tray slot " << traySlot;
        if (!stored.empty()) {
            EXPECT_TRUE(DiceGroup::State::FromJson(stored).has_value());
        }
    }
    EXPECT_EQ(PlayFixture::StoredInt("temp_score", "-1" + std::to_string(slot), -1), score.Score());
}

TEST_F(Soak, TheBotPlaysTwoHundredGamesToTheEndWithEveryTurnSavedAndNothingLeftRunning) {
    PlayBot bot(20240611);
    int games = 0;
    int turns = 0;
    while (games < GAMES) {
        int turnsThisGame = 0;
        while (bot.PlayRandomDrop(Grid(), Tray())) {
            ++turns;
            ASSERT_LT(++turnsThisGame, MAX_TURNS_PER_GAME);
            if (!Grid().IsGameOverSet()) {
                ExpectSlotReadsBack(Grid(), Tray(), Score());
                // A failed ASSERT in the helper returns only from the helper, so the test has to
                // stop itself here.
                if (HasFailure()) {
                    return;
                }
            }
            if (m_noMovesLeft > games) {
                break;
            }
        }
        ASSERT_FALSE(bot.Hung()) << "game " << games;
        RunUntilIdle();
        m_game.RunFrames(5);
        ASSERT_EQ(m_noMovesLeft, games + 1) << "game " << games << " ended without running out of moves";
        ASSERT_EQ(m_gameOvers.size(), static_cast<std::size_t>(games + 1));
        EXPECT_FALSE(Counter::IsAnimating());
        EXPECT_FALSE(Dice::IsAnimating());
        EXPECT_FALSE(ScoreBar::IsAnimating());
        EXPECT_FALSE(GridCreator::IsCentreBombAnimating());
        // The fallback of 7 makes a missing key fail: the -1 has to be stored.
        EXPECT_EQ(PlayFixture::StoredInt("current_undo", "-1", 7), -1);
        ++games;
        Screen().OnGameOverRetryPressed();
        m_game.RunFrames(3);
    }
    // The last drop of each game completes no turn: 5000 drops over 200 games would give 4800.
    EXPECT_EQ(bot.TurnsCompleted(), turns - games);
    std::printf("soak: %d games, %d turns, %.1f frames a turn\n", games, turns,
                static_cast<double>(bot.FramesInTurns()) / turns);
}

} // namespace
