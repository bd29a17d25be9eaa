/*
 * Drives whole turns through the play fixture and checks what they leave in the save, the tray and
 * the fixture's event counters. The cases cover the ring of undo slots, the ways a game runs out
 * of moves, and the tray that an undo sets aside. Board and tray are compared as JSON text, so a
 * snapshot taken at one turn can still be matched after later turns and undos have replaced the
 * live pieces.
 */
#include "core/SaveDataManager.h"
#include "engine/GameObject.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/GridSaveState.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/PlayBot.h"

#include <gtest/gtest.h>

namespace {

using GameplayTest::PlayFixture;
using TurnLoop = PlayFixture;

// The board as its save would hold it.
std::string BoardJson(GridCreator& grid) {
    std::vector<std::optional<DiceState>> cells;
    for (int row = 0; row < grid.GetGridHeight(); ++row) {
        for (int column = 0; column < grid.GetGridWidth(); ++column) {
            // An empty cell is pushed as nullopt rather than skipped, which keeps every later cell
            // at its row-by-row index.
            cells.push_back(grid.GetGridPiece(row, column)->GetDiceState());
        }
    }
    return GridSaveState::ToJson(cells);
}

// One string per piece in the order of GetDiceGroups, so two results match only with equal pieces
// in the same order.
std::vector<std::string> TrayJson(DiceGroupTray& tray) {
    std::vector<std::string> pieces;
    for (DiceGroup* piece : tray.GetDiceGroups()) {
        pieces.push_back(piece->GetState().ToJson());
    }
    return pieces;
}

TEST_F(TurnLoop, TurnsWalkTheRingOfFourSlotsAndUndoFromSlotZeroReturnsToSlotThree) {
    std::string boardAfterTurn3;
    std::vector<std::string> trayAfterTurn3;
    for (int turn = 1; turn <= 5; ++turn) {
        std::vector<DiceGroup*> pieces = Offer({Single(1)});
        // Walks down the diagonal, so no row or column gets a second die and no line adds up to a
        // clear.
        Drop(*pieces[0], turn - 1, turn - 1);
        if (turn == 3) {
            boardAfterTurn3 = BoardJson(Grid());
            trayAfterTurn3 = TrayJson(Tray());
            // Slot 3 of the endless level, under the keys the save format names.
            const std::string noDie = "{\"number\":-1,\"shape\":0,\"rotation\":-1}";
            const std::string one = "{\"number\":1,\"shape\":0,\"rotation\":-1}";
            std::string expected = "{\"state\":[";
            for (int cell = 0; cell < 25; ++cell) {
                // Cells 0, 6 and 12 are (0,0), (1,1) and (2,2) on a board five wide: the three
                // dice dropped so far.
                expected += (cell > 0 ? "," : "") + (cell == 0 || cell == 6 || cell == 12 ? one : noDie);
            }
            expected += "]}";
            EXPECT_EQ(Stored("grid_state", "-13"), expected);
            EXPECT_EQ(StoredInt("temp_score", "-13", -7), 0);
            for (int slot = 0; slot < 3; ++slot) {
                // The key joins tray slot, level and ring slot without a separator after the
                // level: "2-13" is tray slot 2, level -1, ring slot 3.
                const std::string piece = Stored("tray_state_", std::to_string(slot) + "-13");
                EXPECT_EQ(piece, trayAfterTurn3[static_cast<std::size_t>(slot)]) << slot;
            }
        }
    }
    // Turn n is saved in slot n % 4, so turn 4 lands in slot 0 and turn 5 overwrites slot 1. With
    // four slots, one of them the present state, at most three turns can be undone.
    EXPECT_EQ(m_saves, (std::vector<int>{1, 2, 3, 0, 1}));
    EXPECT_EQ(m_turnsComplete, 5);
    EXPECT_EQ(Grid().GetCurrentUndo(), 1);
    EXPECT_EQ(Grid().GetCanUndo(), 3);
    EXPECT_EQ(StoredInt("current_undo", "-1", -7), 1);

    ASSERT_TRUE(Grid().CanUndo());
    Grid().Undo();
    EXPECT_EQ(Grid().GetCurrentUndo(), 0);
    ASSERT_TRUE(Grid().CanUndo());
    // The first undo went from slot 1 to slot 0; this one wraps back to slot 3, the state after
    // turn 3, and the undos left go from 3 to 1.
    Grid().Undo();
    m_game.RunFrames(30);
    EXPECT_EQ(Grid().GetCurrentUndo(), 3);
    EXPECT_EQ(Grid().GetCanUndo(), 1);
    EXPECT_EQ(StoredInt("current_undo", "-1", -7), 3);
    EXPECT_EQ(BoardJson(Grid()), boardAfterTurn3);
    EXPECT_EQ(TrayJson(Tray()), trayAfterTurn3);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 3);
}

TEST_F(TurnLoop, ADropThatLeavesNoFitEndsTheGameWithoutSavingTheTurn) {
    // The two free cells, (0,0) and (2,2), do not touch, so a pair has no place. Filling (0,0)
    // makes each full line add up to 5, which clears nothing, and leaves one cell for the pair.
    Layout({".1111", "11111", "11.11", "11111", "11111"});
    std::vector<DiceGroup*> pieces = Offer({Single(1), Double(1, 1)});
    // Before the drop the pair still fits nowhere, but the single does.
    ASSERT_FALSE(Grid().IsGameOver(Tray().GetDiceGroups()));
    Drop(*pieces[0], 0, 0);
    EXPECT_EQ(m_noMovesLeft, 1);
    // Running out of moves takes the place of the save and of TurnComplete, so neither is counted
    // for this drop.
    EXPECT_TRUE(m_saves.empty());
    EXPECT_EQ(m_turnsComplete, 0);

    RunUntilIdle();
    m_game.RunFrames(5);
    ASSERT_EQ(m_gameOvers.size(), 1u);
    EXPECT_EQ(m_gameOvers[0], std::make_pair(true, ScoreBar::GameoverLocation::GAME_OVER));
    // The fallback differs from the expected value, so a missing key cannot pass for a stored -1.
    EXPECT_EQ(StoredInt("current_undo", "-1", -7), -1);
    for (int slot = 0; slot <= 3; ++slot) {
        EXPECT_EQ(Stored("grid_state", "-1" + std::to_string(slot)), "") << slot;
        EXPECT_EQ(Stored("tray_state_", "0-1" + std::to_string(slot)), "") << slot;
    }
    EXPECT_FALSE(Core::Utils::SaveDataManager::GetBool("tray_saved_", "-1", true));
    // The pieces left are locked under the panel.
    for (DiceGroup* piece : Tray().GetDiceGroups()) {
        EXPECT_TRUE(piece->IsDisabled());
    }
    EXPECT_TRUE(Screen().IsMenuPopupActive());
}

// The check after a turn cannot see a deal that comes without one: a new game on a board too small for
// every piece drawn must end at once rather than wait for a move that cannot be made.
TEST_F(TurnLoop, ADealThatFitsNowhereEndsTheGameAlsoWhenNoTurnPrecedesIt) {
    const auto level = DorixGameSettingsManager::Instance()->GetGameSettings()->levelSettings;
    ASSERT_TRUE(level);
    level->gridWidth = 1;
    level->gridHeight = 1;
    // Pairs only: none fits a board of one cell.
    level->shapeProbabilities = std::vector<float>{0, 1, 0};
    // The level is changed first because the board takes its size from it when it is generated.
    Grid().GenerateGrid();
    ASSERT_EQ(Grid().GetGridWidth(), 1);

    // The first pass deals through the pause menu's retry, the second through the retry on the
    // game over panel that the first pass left open. The count of NoMovesLeft must equal the pass
    // number, so each deal reports it exactly once.
    for (int game = 1; game <= 2; ++game) {
        if (game == 1) {
            Screen().OnPauseMenuRetryPressed();
        } else {
            Screen().OnGameOverRetryPressed();
        }
        m_game.RunFrames(2);
        ASSERT_EQ(Tray().GetDiceGroups().size(), 3u);
        EXPECT_EQ(m_noMovesLeft, game);
        RunUntilIdle();
        m_game.RunFrames(30);
        EXPECT_TRUE(Screen().m_gameOverUI->IsActiveSelf()) << "game " << game;
    }
}

TEST_F(TurnLoop, ARotatablePieceKeepsTheGameGoingInAnyOfItsTurnsALockedOneOnlyAsItIs) {
    // Only a vertical pair of empty cells is left.
    Layout({".1111", ".1111", "11111", "11111", "11111"});
    // At rotation 0 the pair does not fit the gap at (0,0) and (1,0); only a turn makes it fit, so
    // the same piece gives both answers below.
    DiceGroup::State upright = Double(1, 1, 0);
    std::vector<DiceGroup*> pieces = Offer({upright});
    EXPECT_TRUE(Grid().IsGameOver(Tray().GetDiceGroups()));
    pieces[0]->AllowRotate();
    EXPECT_FALSE(Grid().IsGameOver(Tray().GetDiceGroups()));
    EXPECT_TRUE(Grid().IsGameOver({}));
}

TEST_F(TurnLoop, AFullTraySetAsideByAnUndoComesBackWhenTheRestoredPiecesAreAllPlaced) {
    // Each offer holds a single piece, so each drop empties the tray and three new pieces are
    // dealt.
    Drop(*Offer({Single(1)})[0], 0, 0);
    Drop(*Offer({Single(1)})[0], 4, 4);
    const std::vector<std::string> setAside = TrayJson(Tray());
    ASSERT_EQ(setAside.size(), 3u);
    Grid().Undo();
    m_game.RunFrames(20);
    const std::vector<std::string> restored = TrayJson(Tray());
    ASSERT_EQ(restored.size(), 3u);
    // If both trays were equal, the final comparison could not tell the returned tray from the
    // restored one.
    ASSERT_NE(restored, setAside);
    for (int placed = 0; placed < 3; ++placed) {
        // Looked up again on each pass, since every drop changes both the board and the pieces
        // left.
        const auto placements = GameplayTest::PlayBot::LegalPlacements(Grid(), Tray());
        ASSERT_FALSE(placements.empty());
        Drop(*placements.front().piece, placements.front().row, placements.front().column);
    }
    EXPECT_EQ(TrayJson(Tray()), setAside);
    // Used once: the next empty tray draws new pieces.
    EXPECT_EQ(Stored("tray_state_", "0-1-1"), "");
}

} // namespace
