/*
 * Plays whole turns on a small board and checks what they leave behind: the tens made, the points,
 * the dice still on the grid and the totals the counters show. A test sets the level, builds the
 * board from it, puts dice straight into cells, then drags an offered piece so that one chosen die
 * lands on a given cell. Settle lets the chain of clears finish before the final checks. Some
 * tests stop part-way to catch a state that a later clear would wipe out. FTUE's freeze flag, the
 * dice counts and the animation flags are static, so they are shared beyond a single board.
 */
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/ScoreBar.h"
#include "tests/gameplay/BoardFixture.h"

#include <gtest/gtest.h>

namespace {

using GameplayTest::BoardFixture;

using ScriptedTurn = BoardFixture;

// Shape indices for Piece. The three-dice corner shape has no name here and is passed as a plain
// 2.
constexpr int SINGLE = 0;
constexpr int DOUBLE = 1;

// Row 0 becomes 3 + 3 + 2 + 2 = 10 with its fifth cell still empty: a line needs the total, not a
// full set of dice.
TEST_F(ScriptedTurn, ARowThatTotalsTenClearsAndEachDieScoresOnePoint) {
    UseLevel(5, 5);
    BuildBoard();
    Put(0, 0, 3);
    Put(0, 1, 3);
    DiceGroup& piece = OfferPiece(Piece(DOUBLE, {2, 2}, 0));
    DragOnto(piece, 0, 0, 2);
    EXPECT_EQ(m_turnsStarted, 1);
    // The highlight sweep and the pause come first: nothing has left the row yet.
    m_game.RunSeconds(0.25);
    // The ten is counted when it is found, while points come only as the dice are cleared. That is
    // why the two differ at this moment.
    EXPECT_EQ(m_tensMade, 1);
    EXPECT_EQ(m_points, 0);
    EXPECT_NE(Cell(0, 3).GetDice(), nullptr);
    EXPECT_TRUE(Counter::IsAnimating());
    Settle();
    EXPECT_EQ(m_tensMade, 1);
    EXPECT_EQ(m_points, 4);
    EXPECT_EQ(Score().Score(), 4);
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(Cell(0, column).GetDice(), nullptr) << column;
    }
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 0);
    EXPECT_EQ(RowCounter(0).GetPreviousTotal(), 0);
    // The emptied tray has drawn a new set of pieces.
    EXPECT_EQ(Tray().GetDiceGroups().size(), 3u);
}

// The 5 dropped at (2, 3) ends row 2 (2 + 3 + 5) and column 3 (4 + 1 + 5) together. Six line
// places are held by five dice, so a score of 6 would mean the shared die was paid twice.
TEST_F(ScriptedTurn, ARowAndAColumnMadeByOneDropBothClearAndTheCrossingDieScoresOnce) {
    UseLevel(5, 5);
    BuildBoard();
    Put(2, 0, 2);
    Put(2, 1, 3);
    Put(0, 3, 4);
    Put(1, 3, 1);
    DiceGroup& piece = OfferPiece(Piece(SINGLE, {5}, -1));
    DragOnto(piece, 0, 2, 3);
    Settle();
    EXPECT_EQ(m_tensMade, 2);
    EXPECT_EQ(m_points, 5);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 0);
    EXPECT_EQ(RowCounter(2).GetPreviousTotal(), 0);
    EXPECT_EQ(ColumnCounter(3).GetPreviousTotal(), 0);
}

// Row 3 totals 2 + 2 + 1 + 2 + 3 = 10 while column 4 holds 5 + 5 + 3 = 13. Clearing the row takes
// the 3 away, which leaves the column at 10 and sets off a second clear: five dice plus two make 7
// points.
TEST_F(ScriptedTurn, AColumnAtThirteenWithAThreeInTheClearedRowClearsNext) {
    UseLevel(5, 5);
    BuildBoard();
    Put(0, 4, 5);
    Put(1, 4, 5);
    Put(3, 4, 3);
    Put(3, 0, 2);
    Put(3, 1, 2);
    ASSERT_EQ(ColumnCounter(4).GetPreviousTotal(), 0); // not shown until the board changes
    DiceGroup& piece = OfferPiece(Piece(DOUBLE, {1, 2}, 0));
    DragOnto(piece, 0, 3, 2);
    // The drop's broadcast: the row makes ten, the column shows 13.
    for (int frame = 0; frame < 3 && m_tensMade == 0; ++frame) {
        // Stepping single frames and stopping at the first ten catches the 13 before the clear
        // lowers it.
        m_game.RunFrames(1);
    }
    EXPECT_EQ(m_tensMade, 1);
    EXPECT_EQ(ColumnCounter(4).GetPreviousTotal(), 13);
    Settle();
    EXPECT_EQ(m_tensMade, 2);
    EXPECT_EQ(m_points, 7);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 0);
    EXPECT_EQ(ColumnCounter(4).GetPreviousTotal(), 0);
}

// The blank die has number 0, so the row stays at 4 + 5 + 0 = 9. It still fills its cell and
// counts among the dice on the grid, hence 3 and not 2.
TEST_F(ScriptedTurn, ABlankDieKeepsANineAtNine) {
    UseLevel(5, 5);
    BuildBoard();
    Put(0, 0, 4);
    Put(0, 1, 5);
    DiceGroup& piece = OfferPiece(Piece(SINGLE, {0}, -1));
    DragOnto(piece, 0, 0, 2);
    Settle();
    EXPECT_EQ(m_tensMade, 0);
    EXPECT_EQ(m_points, 0);
    EXPECT_EQ(RowCounter(0).GetPreviousTotal(), 9);
    EXPECT_EQ(Cell(0, 2).GetDiceNumber(), 0);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 3);
}

// The blocker's 3 helps to reach ten (3 + 3 + 4), but only the two real dice are cleared and
// scored. The row total then falls to 3 instead of 0.
TEST_F(ScriptedTurn, ABlockerStaysThroughTheClearAndTheRowThenShowsItsValue) {
    AddTemplates();
    UseLevel(5, 5, {{1, 0, "three"}});
    BuildBoard();
    Put(1, 1, 3);
    DiceGroup& piece = OfferPiece(Piece(SINGLE, {4}, -1));
    DragOnto(piece, 0, 1, 2);
    Settle();
    EXPECT_EQ(m_tensMade, 1);
    EXPECT_EQ(m_points, 2);
    EXPECT_TRUE(Cell(1, 0).IsBlocker());
    EXPECT_EQ(RowCounter(1).GetPreviousTotal(), 3);
}

// Row 4 holds 4 + 6 = 10 in blockers alone. The drop at (0, 0) is unrelated to that row; it is
// there to change the board so that the counters are worked out. A clear here would remove nothing
// and could repeat for ever.
TEST_F(ScriptedTurn, BlockersAloneAtTenNeverClear) {
    AddTemplates();
    UseLevel(5, 5, {{4, 0, "four"}, {4, 4, "six"}});
    BuildBoard();
    DiceGroup& piece = OfferPiece(Piece(SINGLE, {2}, -1));
    DragOnto(piece, 0, 0, 0);
    Settle();
    EXPECT_EQ(m_tensMade, 0);
    EXPECT_EQ(RowCounter(4).GetPreviousTotal(), 10);
    EXPECT_FALSE(Counter::IsAnimating());
    // Pieces can be picked up again.
    EXPECT_FALSE(Tray().GetDiceGroups().front()->IsDisabled());
}

TEST_F(ScriptedTurn, APieceReleasedOffTheBoardGoesBackToItsSlot) {
    UseLevel(5, 5);
    BuildBoard();
    Put(0, 0, 1);
    DiceGroup& piece = OfferPiece(Piece(DOUBLE, {2, 3}, 0));
    // The second die would land outside the board.
    DragOnto(piece, 0, 0, 4);
    // Leaves time for the piece to travel home before its position is checked.
    m_game.RunSeconds(0.5);
    EXPECT_EQ(m_turnsStarted, 0);
    EXPECT_TRUE(piece.IsHome());
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 1);
    EXPECT_EQ(piece.GetDice().size(), 2u);
}

TEST_F(ScriptedTurn, ATapTurnsARotatablePieceAQuarterAndADragNeverDoes) {
    UseLevel(5, 5);
    BuildBoard();
    DiceGroup::State state = Piece(DOUBLE, {1, 2}, 0);
    state.rotateEnabled = true;
    DiceGroup& piece = OfferPiece(state);
    const auto dieAt = [&piece](int index) {
        return Engine::RectTransform::Of(piece.GetDice()[static_cast<std::size_t>(index)]->GetGameObject())
            ->GetLocalPosition();
    };
    // Guards the later checks: the pair must start flat, with the first die on the left, for the
    // turn to show.
    ASSERT_LT(dieAt(0).x, dieAt(1).x);
    Engine::Pointer::InjectTap(Engine::RectTransform::Of(piece.GetGameObject())->GetPosition());
    m_game.RunFrames(2);
    // The state holds the new rotation soon after the tap, while the visible turn takes
    // ROTATION_TIME, so the positions are compared only after that wait.
    EXPECT_EQ(piece.GetState().rotation, 1);
    m_game.RunSeconds(DiceGroup::ROTATION_TIME + 0.05);
    EXPECT_FALSE(piece.IsRotating());
    // A quarter turn counter-clockwise stands the pair upright, the first die below.
    EXPECT_NEAR(dieAt(0).x, dieAt(1).x, 0.01f);
    EXPECT_LT(dieAt(0).y, dieAt(1).y);

    // Dropped upright onto a column: no turn on the way.
    DragOnto(piece, 1, 2, 2);
    // Die 1 was aimed at (2, 2), so die 0, which hangs below it, belongs in (3, 2). Another
    // quarter turn during the drag would put it in a different cell.
    EXPECT_EQ(m_turnsStarted, 1);
    Settle();
    EXPECT_EQ(Cell(2, 2).GetDiceNumber(), 2);
    EXPECT_EQ(Cell(3, 2).GetDiceNumber(), 1);
}

TEST_F(ScriptedTurn, APieceShownSmallInTheTrayGrowsWhenLiftedAndLandsOnTheCellsUnderIt) {
    UseLevel(5, 5);
    BuildBoard();
    DiceGroup& piece = OfferPiece(Piece(2, {1, 2, 3}, 2));
    piece.SetShuffleScaleEnabled(true);
    m_game.RunFrames(2);
    // The small tray size has to be in force before the drag, or the growth on lifting would not
    // be tested.
    EXPECT_NEAR(Engine::RectTransform::Of(piece.GetGameObject())->GetLocalScale().x, 0.72f, 0.01f);
    // Rotation 2: the corner die 1 with its neighbours to the right and below.
    DragOnto(piece, 1, 2, 2);
    Settle();
    EXPECT_EQ(m_turnsStarted, 1);
    EXPECT_EQ(Cell(2, 2).GetDiceNumber(), 2);
    EXPECT_EQ(Cell(2, 3).GetDiceNumber(), 1);
    EXPECT_EQ(Cell(3, 2).GetDiceNumber(), 3);
    // The tray's scale must not stay on a die once it sits in a cell.
    EXPECT_NEAR(Engine::RectTransform::Of(Cell(3, 2).GetDice()->GetGameObject())->GetLocalScale().x, 1.0f,
                0.001f);
}

TEST_F(ScriptedTurn, WhileTheTutorialFreezesPlayALineAtTenShowsTenAndWaits) {
    UseLevel(5, 5);
    BuildBoard();
    // The flag is static and outlives the board, so it has to be false again before the test ends.
    FTUE::s_freezeGameplay = true;
    Put(1, 0, 6);
    Put(1, 1, 4);
    // Put alone does not refresh the counters; this event makes them total the lines again.
    GameplayEvents::SendGridHasChangedEvent();
    m_game.RunSeconds(0.5);
    EXPECT_EQ(RowCounter(1).GetPreviousTotal(), 10);
    EXPECT_EQ(m_tensMade, 0);
    FTUE::s_freezeGameplay = false;
    // Nothing on the board has changed since the freeze, so the event is sent again to have the
    // waiting ten looked at.
    GameplayEvents::SendGridHasChangedEvent();
    Settle();
    EXPECT_EQ(m_tensMade, 1);
    EXPECT_EQ(m_points, 2);
}

TEST_F(ScriptedTurn, TheSameSeedDrawsTheSameTray) {
    const auto drawTray = [this](int seed) {
        // Seeding comes before the board is built, because building it draws the tray.
        Engine::Random::InitState(seed);
        UseLevel(5, 5);
        BuildBoard();
        std::vector<std::string> states;
        for (DiceGroup* piece : Tray().GetDiceGroups()) {
            states.push_back(piece->GetState().ToJson());
        }
        // Removes the whole canvas so that the next call builds from nothing and no piece of this
        // tray is left over.
        Engine::Object::DestroyImmediate(m_canvas.Get());
        return states;
    };
    const std::vector<std::string> first = drawTray(77);
    // Without this check two empty trays would count as equal.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(drawTray(77), first);
    EXPECT_NE(drawTray(78), first);
}

} // namespace

namespace {

// Dice in flight belong to the old board but are tracked in static state. If destroying them left
// that state set, the new board would wait for an animation that never ends.
TEST_F(ScriptedTurn, DiceStillFlyingWhenANewBoardIsBuiltNeitherHoldItUpNorScoreOnIt) {
    UseLevel(5, 5);
    BuildBoard();
    Put(0, 0, 3);
    Put(0, 1, 3);
    DiceGroup& piece = OfferPiece(Piece(DOUBLE, {2, 2}, 0));
    DragOnto(piece, 0, 0, 2);
    // Waits for the first die to take off, with a limit so that a clear that never starts fails at
    // the assertion below and does not hang.
    for (int frame = 0; frame < 120 && !Dice::IsAnimating(); ++frame) {
        m_game.RunFrames(1);
    }
    ASSERT_TRUE(Dice::IsAnimating());
    // The next level's board on the same screen, while the old dice are on their way to the score.
    Engine::Object::DestroyImmediate(m_panel.Get());
    // Taken after the old board is gone, so points it had already paid are not blamed on the new
    // one.
    const int pointsBefore = m_points;
    m_panel = Engine::Resources::Instantiate(GameplayTemplates::GAME_BOARD, m_canvas.Get());
    m_game.RunFrames(2);
    m_game.RunSeconds(2.0);
    EXPECT_FALSE(Dice::IsAnimating());
    EXPECT_EQ(m_points, pointsBefore);
    EXPECT_EQ(Score().Score(), 0);
}

} // namespace
