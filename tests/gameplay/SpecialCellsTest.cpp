#include "engine/Random.h"
#include "gameplay/CellSaveKeys.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/Effect.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/RerollEffect.h"
#include "gameplay/ScoreBar.h"
#include "gameplay/WarpEffect.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/gameplay/BoardFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using GameplayTest::BoardFixture;
using Cells = std::vector<std::tuple<int, int, std::string>>;

constexpr int SINGLE = 0;

class SpecialCells : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        DorixGameSettingsManager::Instance()->GetGameSettings()->numUndos = 3;
        AddTemplates();
        GameplayEvents::TurnComplete.Subscribe<&SpecialCells::OnTurnComplete>(this);
    }
    void TearDown() override {
        GameplayEvents::TurnComplete.Unsubscribe<&SpecialCells::OnTurnComplete>(this);
        BoardFixture::TearDown();
    }

    // Drops a single die of that number on the cell and plays the turn to its end.
    void DropSingle(int number, int row, int column) {
        const int before = m_turnsComplete;
        DiceGroup& piece = OfferPiece(Piece(SINGLE, {number}, -1));
        DragOnto(piece, 0, row, column);
        for (int frame = 0; frame < 600 && m_turnsComplete == before; ++frame) {
            m_game.RunFrames(1);
        }
        ASSERT_EQ(m_turnsComplete, before + 1) << "the turn did not end";
    }

    // Where the dice are: (row, column) of every cell holding one.
    std::vector<std::pair<int, int>> DiceAt() const {
        std::vector<std::pair<int, int>> cells;
        for (int i = 0; i < Grid().GetGridHeight(); ++i) {
            for (int j = 0; j < Grid().GetGridWidth(); ++j) {
                if (Grid().GetGridPiece(i, j)->GetDice() != nullptr) {
                    cells.emplace_back(i, j);
                }
            }
        }
        return cells;
    }

    int m_turnsComplete = 0;

private:
    void OnTurnComplete() { ++m_turnsComplete; }
};

TEST_F(SpecialCells, ADieLandingOnEachKindOfCell) {
    struct Case {
        const char* name;
        Cells cells;
        std::vector<std::pair<int, int>> diceAfter;
    };
    const std::vector<Case> cases = {
        // Gone, without a point.
        {"burn", {{2, 2, "lava"}}, {}},
        // Stays, with a new number (checked below).
        {"re-roll", {{2, 2, "reroll"}}, {{2, 2}}},
        // Slides to the edge.
        {"shifter", {{2, 2, "shift_right"}}, {{2, 4}}},
        // A warp on a board whose only free cell is (0, 0) sends the die there.
        {"warp", {{2, 2, "warp"}}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLevel(5, 5, c.cells);
        BuildBoard();
        int put = 0;
        if (std::string(c.name) == "warp") {
            // Every other cell is filled, without any line of ten: 1s everywhere make 5 a line.
            for (int i = 0; i < 5; ++i) {
                for (int j = 0; j < 5; ++j) {
                    if ((i != 0 || j != 0) && (i != 2 || j != 2) && (i != 4 || j != 4)) {
                        Put(i, j, 1);
                        ++put;
                    }
                }
            }
        }
        Engine::Random::InitState(7);
        DropSingle(5, 2, 2);
        std::vector<std::pair<int, int>> dice = DiceAt();
        if (put > 0) {
            // Only the warped die moved: the cells put first are all still filled.
            std::erase_if(dice, [](const auto& cell) { return cell != std::pair{0, 0}; });
            // The last free cell (4, 4) is the second candidate; the draw picked one of the two.
            if (dice.empty()) {
                EXPECT_NE(Cell(4, 4).GetDice(), nullptr);
                dice = {{0, 0}};
            }
        }
        EXPECT_EQ(dice, c.diceAfter);
        EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), put + static_cast<int>(c.diceAfter.size()));
        EXPECT_EQ(m_points, 0);
        EXPECT_EQ(Cell(2, 2).GetFakeDice(), nullptr);
        if (std::string(c.name) == "re-roll") {
            const Dice* die = Cell(2, 2).GetDice();
            ASSERT_NE(die, nullptr);
            // The drawn number, in the single die's colours, is what the slot keeps for an undo.
            EXPECT_EQ(die->GetState().shape, 0);
            const auto saved = DiceState::FromJson(GamePlaySaveManager::GetString(
                RerollEffect::REROLL_SAVE_KEY, CellSaveKeys::SubKey(12, Grid().GetCurrentUndo()), ""));
            ASSERT_TRUE(saved.has_value());
            EXPECT_EQ(saved->number, die->GetNumber());
            // Not re-rolled again by a later turn.
            const int number = die->GetNumber();
            DropSingle(1, 0, 0);
            EXPECT_EQ(Cell(2, 2).GetDice()->GetNumber(), number);
        }
        Engine::Object::DestroyImmediate(m_canvas.Get());
        m_points = 0;
    }
}

TEST_F(SpecialCells, AShifterSlideStopsAtTheEdgeABlockerOrADieAndTurnsOnAnotherShifter) {
    struct Case {
        const char* name;
        Cells cells;
        std::vector<std::pair<int, int>> others;
        std::pair<int, int> drop;
        std::pair<int, int> rest;
    };
    const std::vector<Case> cases = {
        {"edge", {{1, 1, "shift_down"}}, {}, {1, 1}, {4, 1}},
        {"blocker", {{1, 0, "shift_right"}, {1, 3, "wall"}}, {}, {1, 0}, {1, 2}},
        {"die", {{1, 0, "shift_right"}}, {{1, 4}}, {1, 0}, {1, 3}},
        {"turns", {{0, 0, "shift_right"}, {0, 3, "shift_down"}}, {}, {0, 0}, {4, 3}},
        // Pointing at a blocker: never starts.
        {"blocked", {{3, 0, "shift_up"}, {2, 0, "wall"}}, {}, {3, 0}, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLevel(5, 5, c.cells);
        BuildBoard();
        for (const auto& [row, column] : c.others) {
            Put(row, column, 1);
        }
        DropSingle(2, c.drop.first, c.drop.second);
        std::vector<std::pair<int, int>> expected = c.others;
        expected.push_back(c.rest);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DiceAt(), expected);
        EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), static_cast<int>(expected.size()));
        Engine::Object::DestroyImmediate(m_canvas.Get());
    }

    // Two shifters that face each other would pass the die back and forth for ever: the turn ends
    // with the die on one of them.
    UseLevel(5, 5, {{2, 1, "shift_right"}, {2, 2, "shift_left"}});
    BuildBoard();
    DropSingle(2, 2, 1);
    const auto dice = DiceAt();
    ASSERT_EQ(dice.size(), 1u);
    EXPECT_EQ(dice[0].first, 2);
    EXPECT_TRUE(dice[0].second == 1 || dice[0].second == 2);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 1);
}

TEST_F(SpecialCells, ALineThroughAnySpecialCellClearsAndTheCellKeepsItsEffect) {
    for (const char* kind : {"lava", "reroll", "shift_up", "warp"}) {
        SCOPED_TRACE(kind);
        UseLevel(5, 5, {{2, 2, kind}});
        BuildBoard();
        Put(2, 0, 4);
        Put(2, 1, 3);
        DropSingle(3, 2, 3);
        Settle();
        EXPECT_EQ(m_points, 3);
        EXPECT_TRUE(DiceAt().empty());
        ASSERT_NE(Cell(2, 2).GetEffect(), nullptr);
        EXPECT_FALSE(Cell(2, 2).GetEffect()->IsActive());
        EXPECT_FALSE(Cell(2, 2).IsBusy());
        Engine::Object::DestroyImmediate(m_canvas.Get());
        m_points = 0;
    }
}

TEST_F(SpecialCells, AnUndoneReRollOrWarpRepeatsItsOutcome) {
    // Re-roll: the number drawn in the undone turn comes again.
    UseLevel(5, 5, {{2, 2, "reroll"}});
    BuildBoard();
    DropSingle(1, 0, 0);
    Engine::Random::InitState(11);
    DropSingle(5, 2, 2);
    const int rolled = Cell(2, 2).GetDice()->GetNumber();
    Grid().Undo();
    m_game.RunFrames(2);
    EXPECT_EQ(Cell(2, 2).GetDice(), nullptr);
    Engine::Random::InitState(99);
    DropSingle(5, 2, 2);
    EXPECT_EQ(Cell(2, 2).GetDice()->GetNumber(), rolled);
    // A turn without a re-roll replays nothing after its undo, though its slot held one before.
    DropSingle(1, 4, 4);
    DropSingle(1, 4, 3);
    DropSingle(1, 4, 2);
    DropSingle(1, 4, 0);
    Grid().Undo();
    auto* reroll = dynamic_cast<RerollEffect*>(Cell(2, 2).GetEffect());
    ASSERT_NE(reroll, nullptr);
    EXPECT_FALSE(reroll->GetDiceToGenerate().has_value());
    Engine::Object::DestroyImmediate(m_canvas.Get());

    // Warp: the same target cell, when the board is as it was.
    UseLevel(5, 5, {{2, 2, "warp"}});
    BuildBoard();
    DropSingle(1, 0, 0);
    Engine::Random::InitState(5);
    DropSingle(2, 2, 2);
    const auto first = DiceAt();
    ASSERT_EQ(first.size(), 2u);
    Grid().Undo();
    m_game.RunFrames(2);
    Engine::Random::InitState(1234);
    DropSingle(2, 2, 2);
    EXPECT_EQ(DiceAt(), first);

    // After another undo, a board with fewer free cells than the replayed index draws afresh.
    Grid().Undo();
    m_game.RunFrames(2);
    auto* warp = dynamic_cast<WarpEffect*>(Cell(2, 2).GetEffect());
    ASSERT_NE(warp, nullptr);
    const int replay = warp->GetIndexToGenerate();
    ASSERT_GT(replay, 0);
    int free = static_cast<int>(warp->AvailableGridPieces().size());
    for (int i = 4; i >= 0 && free > replay; --i) {
        for (int j = 4; j >= 0 && free > replay; --j) {
            if (Cell(i, j).IsEmpty() && (i != 2 || j != 2) && (i != 3 || j != 3)) {
                Put(i, j, 0);
                --free;
            }
        }
    }
    const int before = GridPiece::GetNumDiceOnGrid();
    DropSingle(1, 2, 2);
    EXPECT_EQ(Cell(2, 2).GetDice(), nullptr);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), before + 1);
}

TEST_F(SpecialCells, CellKeysCarryTheLevelAndSeparatorsAndTheOlderFormsStillLoad) {
    UseLevel(5, 5, {{2, 2, "reroll"}});
    // A level record whose own number differs from its place in the catalogue.
    LevelManager::Instance()->GetCurrentLevel()->levelNumber = 7;
    BuildBoard();
    // Cell 1 in slot 12 and cell 11 in slot 2 no longer share a key.
    EXPECT_NE(CellSaveKeys::SubKey(1, 12), CellSaveKeys::SubKey(11, 2));
    EXPECT_EQ(CellSaveKeys::SubKey(11, 2), "0_11_2");

    // A game saved before the change: flags under the record's number, the re-roll without
    // separators.
    GamePlaySaveManager::SetString("grid_state", GamePlaySaveManager::SubKey(0, 0),
                                   R"({"state":[{"number":3,"shape":0,"rotation":-1},)"
                                   R"({"number":2,"shape":0,"rotation":-1}]})");
    GamePlaySaveManager::SetBool("was_set_this_turn_key", "7_0_0", true);
    GamePlaySaveManager::SetBool("was_set_this_turn_key", "7_1_0", true);
    // The new form, where written, wins.
    GamePlaySaveManager::SetBool("was_set_this_turn_key", CellSaveKeys::SubKey(1, 0), false);
    Grid().LoadGrid();
    EXPECT_TRUE(Cell(0, 0).WasDiceSetThisTurn());
    EXPECT_FALSE(Cell(0, 1).WasDiceSetThisTurn());

    GamePlaySaveManager::SetString("reroll_save_key", "122", R"({"number":6,"shape":0,"rotation":-1})");
    EXPECT_EQ(CellSaveKeys::GetString("reroll_save_key", CellSaveKeys::SubKey(12, 2),
                                      CellSaveKeys::LegacyEffectSubKey(12, 2)),
              std::optional<std::string>(R"({"number":6,"shape":0,"rotation":-1})"));
    GamePlaySaveManager::SetString("reroll_save_key", CellSaveKeys::SubKey(12, 2), "");
    EXPECT_EQ(CellSaveKeys::GetString("reroll_save_key", CellSaveKeys::SubKey(12, 2),
                                      CellSaveKeys::LegacyEffectSubKey(12, 2)),
              std::optional<std::string>(""));
    EXPECT_EQ(CellSaveKeys::GetInt("warp_save_key", CellSaveKeys::SubKey(12, 2),
                                   CellSaveKeys::LegacyEffectSubKey(12, 2)),
              std::nullopt);
}

} // namespace
