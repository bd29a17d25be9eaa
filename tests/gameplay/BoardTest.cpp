/*
 * Checks the board's rules on cells and counters directly, without dragging pieces: where counters
 * sit, what line totals include, which cells accept a drop, how dice are counted, and how odd
 * level data is handled. Each test selects a level before BuildBoard, since the board is generated
 * from the current level. Cells are addressed as row, column, with row 0 at the top.
 */
#include "engine/ui/RectTransform.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/FTUE.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "tests/gameplay/BoardFixture.h"

#include <gtest/gtest.h>

namespace {

using Dir = GridPiece::Direction;
using GameplayTest::BoardFixture;

using BoardModel = BoardFixture;

TEST_F(BoardModel, AFiveByFiveLevelHasColumnCountersOnTheTopRowAndRowCountersOnTheRightColumn) {
    LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    BuildBoard();
    ASSERT_EQ(Grid().GetGrid().size(), 5u);
    int cells = 0;
    int columns = 0;
    int rows = 0;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Grid().GetGrid()[static_cast<std::size_t>(i)].size(), 5u);
        for (int j = 0; j < 5; ++j) {
            ++cells;
            for (Counter* counter : CountersOf(i, j)) {
                // The corner (0, 4) carries one counter of each axis, so the ten counters sit on
                // nine cells.
                if (counter->GetDirection() == Counter::Axis::COLUMN) {
                    EXPECT_EQ(i, 0) << j;
                    ++columns;
                } else {
                    EXPECT_EQ(j, 4) << i;
                    ++rows;
                }
            }
            // Neighbours stop at the edges.
            EXPECT_EQ(Cell(i, j).GetNeighbour(Dir::UP), i > 0 ? &Cell(i - 1, j) : nullptr);
            EXPECT_EQ(Cell(i, j).GetNeighbour(Dir::RIGHT), j < 4 ? &Cell(i, j + 1) : nullptr);
        }
    }
    EXPECT_EQ(cells, 25);
    EXPECT_EQ(columns, 5);
    EXPECT_EQ(rows, 5);
    // An empty line shows 0.
    EXPECT_EQ(RowCounter(2).GetPreviousTotal(), 0);
}

TEST_F(BoardModel, LineTotalsCountEveryDieAndBlockerValues) {
    AddTemplates();
    UseLevel(5, 5, {{2, 1, "three"}, {0, 3, "wall"}});
    BuildBoard();
    Put(2, 3, 4);
    Put(2, 4, 1);
    Put(4, 1, 6);
    // The starting cell counts too: 1 + 4 + 3 for the blocker makes 8.
    EXPECT_EQ(Cell(2, 4).GetTotal(Dir::LEFT), 8);
    // Column 1 holds the blocker's 3 and the die's 6. The wall in row 0 adds nothing, hence the 0
    // below.
    EXPECT_EQ(Cell(0, 1).GetTotal(Dir::DOWN), 9);
    EXPECT_EQ(Cell(0, 0).GetTotal(Dir::RIGHT), 0);
    EXPECT_EQ(Cell(2, 4).GetLastPiece(Dir::LEFT), &Cell(2, 0));
    EXPECT_TRUE(Cell(2, 1).IsBlocker());
    EXPECT_FALSE(Cell(2, 1).IsEmpty());
    // A cell named in the level keeps its index, 2 * 5 + 1 = 11; a plain cell has -1.
    EXPECT_EQ(Cell(2, 1).GetGridIndex(), 11);
    EXPECT_EQ(Cell(2, 2).GetGridIndex(), -1);
}

TEST_F(BoardModel, TheDropTargetIsNeverABlockerAFilledCellOrABusyCell) {
    AddTemplates();
    UseLevel(5, 5, {{1, 1, "wall"}});
    BuildBoard();
    Put(1, 2, 5);
    // Busy is a state apart from being filled: this empty cell refuses a drop until the flag is
    // cleared at the end.
    Cell(1, 3).SetBusy(true);
    const auto centre = [this](int row, int column) {
        return Engine::RectTransform::Of(Cell(row, column).GetGameObject())->GetPosition();
    };
    EXPECT_EQ(Grid().IsPointOverGridPiece(centre(1, 0)), &Cell(1, 0));
    EXPECT_EQ(Grid().IsPointOverGridPiece(centre(1, 1)), nullptr);
    EXPECT_EQ(Grid().IsPointOverGridPiece(centre(1, 2)), nullptr);
    EXPECT_EQ(Grid().IsPointOverGridPiece(centre(1, 3)), nullptr);
    // The gap between two cells belongs to neither.
    const Engine::Vector2 gap = (centre(3, 3) + centre(3, 4)) * 0.5f;
    EXPECT_EQ(Grid().IsPointOverGridPiece(gap), nullptr);
    Cell(1, 3).SetBusy(false);
    EXPECT_EQ(Grid().IsPointOverGridPiece(centre(1, 3)), &Cell(1, 3));
}

TEST_F(BoardModel, CheckFitTestsTheNeighboursThatAPieceCovers) {
    AddTemplates();
    UseLevel(5, 5, {{3, 3, "wall"}});
    BuildBoard();
    Put(0, 1, 2);
    using Spaces = DiceGroup::PopulatedSpaces;
    // The four flags say which neighbours of the cell (i, j) a piece also covers, in the order
    // left, right, up, down.
    struct Case {
        Spaces spaces;
        int i;
        int j;
        bool fits;
    };
    // The die at (0, 1) and the wall at (3, 3) decide the inner cases. Left and up from (1, 1)
    // meets the die and fails; from (2, 1) it covers (2, 0) and (1, 1), both free, and fits.
    const std::vector<Case> cases = {
        {{}, 0, 0, true},
        {{}, 4, 4, true},
        {{false, true, false, false}, 2, 4, false}, // right of the last column
        {{false, true, false, false}, 2, 3, true},
        {{true, false, false, false}, 2, 0, false},
        {{false, false, true, false}, 0, 2, false},
        {{false, false, false, true}, 4, 2, false},
        {{false, true, false, false}, 0, 0, false}, // onto a die
        {{false, false, false, true}, 2, 3, false}, // onto a blocker
        {{true, false, true, false}, 1, 1, false},
        {{true, false, true, false}, 2, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Grid().CheckFit(c.spaces, c.i, c.j), c.fits) << c.i << "," << c.j << " " << c.spaces.Pack();
    }
}

TEST_F(BoardModel, MovingADieBetweenCellsKeepsTheDiceCountAndClearingTheBoardEmptiesIt) {
    UseLevel(5, 5);
    BuildBoard();
    Put(0, 0, 3);
    Put(4, 4, 2);
    ASSERT_EQ(GridPiece::GetNumDiceOnGrid(), 2);
    // A shift of three cells and a warp, as the cell effects move dice.
    for (int column = 1; column <= 3; ++column) {
        Dice* die = Cell(0, column - 1).GetDice();
        // The die enters the new cell before the old one lets go of it, so for a moment two cells
        // refer to it; the count has to come out at 2 all the same.
        Cell(0, column).SetDice(die, true, false);
        Cell(0, column - 1).SetDice(nullptr, false, false);
    }
    Dice* warped = Cell(0, 3).GetDice();
    Cell(3, 0).SetDice(warped, true, false);
    Cell(0, 3).SetDice(nullptr, false, false);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 2);
    EXPECT_EQ(Cell(3, 0).GetDiceNumber(), 3);
    EXPECT_TRUE(Cell(3, 0).WasDiceSetByEffect());
    Grid().ClearGrid();
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 0);
}

TEST_F(BoardModel, ACellTypeWithoutTemplateOrEffectStaysPlainAndAsksForAnUpdate) {
    AddTemplates();
    // Three kinds of entry: an id with no template, a template whose effect is unknown, and a
    // valid one for contrast.
    UseLevel(5, 5, {{0, 0, "no_such_template"}, {1, 1, "portal"}, {2, 2, "lava"}});
    Engine::GameObject* popup = Engine::GameObject::Create("UpgradePopup");
    popup->SetActive(false);
    FTUE* ftue = Engine::GameObject::Create("FTUE")->AddComponent<FTUE>();
    ftue->SetUpgradePopup(popup);
    // The board's template has no tutorial; give it one before the board is built again.
    BuildBoard();
    Grid().SetFTUE(ftue);
    Grid().GenerateGrid();
    EXPECT_TRUE(popup->IsActiveSelf());
    EXPECT_EQ(Cell(0, 0).GetEffect(), nullptr);
    EXPECT_EQ(Cell(1, 1).GetEffect(), nullptr);
    // The index is stored even though no template was found.
    EXPECT_EQ(Cell(0, 0).GetGridIndex(), 0);
    EXPECT_NE(Cell(2, 2).GetEffect(), nullptr);
    EXPECT_TRUE(Cell(1, 1).IsEmpty());
}

TEST_F(BoardModel, ABoardSizeOutsideOneToTwelveIsRefused) {
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 5}, {5, 13}, {-1, -1}}) {
        UseLevel(width, height);
        BuildBoard();
        EXPECT_TRUE(Grid().GetGrid().empty()) << width << "x" << height;
        // Each BuildBoard makes a new canvas and m_canvas remembers the last one, so the old one
        // goes before the next pass.
        Engine::Object::DestroyImmediate(m_canvas.Get());
    }
    // The largest width and the smallest height are still accepted. The outer list holds rows, so
    // it has 1 entry of 12 cells.
    UseLevel(12, 1);
    BuildBoard();
    EXPECT_EQ(Grid().GetGrid().size(), 1u);
    EXPECT_EQ(Grid().GetGrid()[0].size(), 12u);
}

} // namespace
