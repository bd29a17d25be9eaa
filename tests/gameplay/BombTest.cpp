/*
 * Fires the two bombs through gameplay events and checks what they clear, score and leave behind.
 * The line bomb is armed by one event and spent by a tap on a counter; the centre bomb runs by
 * itself once activated. Both end in a TurnComplete event, which the fixture counts and
 * RunUntilTurnComplete waits for, so the cleared cells are inspected after the turn has ended.
 */
#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/CentreBomb.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/Effect.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/ScoreBar.h"
#include "tests/gameplay/BoardFixture.h"

#include <gtest/gtest.h>

namespace {

using GameplayTest::BoardFixture;

class Bombs : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        AddTemplates();
        GameplayEvents::TurnComplete.Subscribe<&Bombs::OnTurnComplete>(this);
    }
    void TearDown() override {
        GameplayEvents::TurnComplete.Unsubscribe<&Bombs::OnTurnComplete>(this);
        BoardFixture::TearDown();
    }

    void Tap(Counter& counter) {
        const auto corners = Engine::RectTransform::Of(counter.GetGameObject())->GetWorldCorners();
        // Corners 0 and 2 are opposite, so their midpoint is the centre wherever the pivot sits.
        Engine::Pointer::InjectTap((corners[0] + corners[2]) * 0.5f);
        m_game.RunFrames(1);
    }

    void RunUntilTurnComplete() {
        // Counts from the moment of the call, so a turn that ended earlier is not taken for this
        // one; the loop gives up after 600 frames.
        const int before = m_turnsComplete;
        for (int frame = 0; frame < 600 && m_turnsComplete == before; ++frame) {
            m_game.RunFrames(1);
        }
        ASSERT_EQ(m_turnsComplete, before + 1) << "the turn did not end";
    }

    // Counts the dice cell by cell, apart from the running count in GridPiece::GetNumDiceOnGrid,
    // so a test can check one against the other.
    int DiceOnBoard() const {
        int count = 0;
        for (int i = 0; i < Grid().GetGridHeight(); ++i) {
            for (int j = 0; j < Grid().GetGridWidth(); ++j) {
                count += Grid().GetGridPiece(i, j)->GetDice() != nullptr ? 1 : 0;
            }
        }
        return count;
    }

    int m_turnsComplete = 0;

private:
    void OnTurnComplete() { ++m_turnsComplete; }
};

TEST_F(Bombs, TheArmedLineBombClearsTheTappedRowWithItsPointsAndLeavesItsBlockers) {
    UseLevel(5, 5, {{1, 2, "three"}});
    BuildBoard();
    Put(1, 0, 2);
    Put(1, 1, 1);
    Put(1, 4, 2);
    Put(3, 4, 5);
    // Not armed: a tap does nothing.
    Tap(RowCounter(1));
    m_game.RunSeconds(1.0);
    EXPECT_EQ(m_turnsStarted, 0);
    EXPECT_EQ(DiceOnBoard(), 4);

    GameplayEvents::SendActivateBombEvent();
    EXPECT_TRUE(Counter::IsBombAnimating());
    m_game.RunFrames(2);
    Tap(RowCounter(1));
    EXPECT_EQ(m_turnsStarted, 1);
    EXPECT_FALSE(Counter::IsBombAnimating());
    // A second tap while the line clears does nothing.
    Tap(ColumnCounter(4));
    RunUntilTurnComplete();
    Settle();
    EXPECT_EQ(m_turnsStarted, 1);
    // Three points, although the dice show 2 + 1 + 2 = 5 and the line totals 8 with its blocker.
    EXPECT_EQ(m_points, 3);
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(Cell(1, column).GetDice(), nullptr) << column;
    }
    EXPECT_NE(Cell(3, 4).GetDice(), nullptr);
    EXPECT_TRUE(Cell(1, 2).IsBlocker());
    // The blocker stays in the row, and its value of 3 is the whole total left.
    EXPECT_EQ(RowCounter(1).GetPreviousTotal(), 3);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 1);
}

TEST_F(Bombs, AnyEvaluatedBoardChangeOrARestartDisarmsTheLineBomb) {
    UseLevel(5, 5);
    BuildBoard();
    GameplayEvents::SendActivateBombEvent();
    GameplayEvents::SendGridHasChangedEvent();
    EXPECT_FALSE(Counter::IsBombAnimating());
    // Armed again, since the grid change above has disarmed it and the restart must be seen to do
    // so too.
    GameplayEvents::SendActivateBombEvent();
    GameplayEvents::SendRestartEvent();
    EXPECT_FALSE(Counter::IsBombAnimating());
}

TEST_F(Bombs, TheCentreBombEmptiesTheInnerCellsWithoutPointsAndEndsLikeATurn) {
    struct Case {
        int width;
        int inner;
        float scale;
    };
    // The inner cells leave out a border one cell wide: 3 * 3 = 9 and 5 * 5 = 25. The expected
    // scale is the inner width over 3, so 3 / 3 = 1 and 5 / 3.
    for (const Case c : {Case{5, 9, 1.0f}, Case{7, 25, 5.0f / 3.0f}}) {
        SCOPED_TRACE(c.width);
        UseLevel(c.width, c.width);
        BuildBoard();
        for (int i = 0; i < c.width; ++i) {
            for (int j = 0; j < c.width; ++j) {
                Put(i, j, 1);
            }
        }
        const int before = m_turnsComplete;
        GameplayEvents::SendActivateCentreBombEvent();
        EXPECT_FALSE(Grid().IsGameOverSet());
        // Shown a quarter of a second later, over the board.
        m_game.RunSeconds(0.2);
        // The argument includes inactive objects: the bomb already exists at this point but is
        // still hidden.
        CentreBomb* bomb = m_panel->GetComponentInChildren<CentreBomb>(true);
        ASSERT_NE(bomb, nullptr);
        EXPECT_FALSE(bomb->GetGameObject()->IsActiveInHierarchy());
        m_game.RunSeconds(0.1);
        EXPECT_TRUE(bomb->GetGameObject()->IsActiveInHierarchy());
        EXPECT_NEAR(Engine::RectTransform::Of(bomb->GetGameObject())->GetLocalScale().x, c.scale, 1e-4);
        RunUntilTurnComplete();
        EXPECT_EQ(m_turnsComplete, before + 1);
        // 25 - 9 = 16 dice stay on the small board and 49 - 25 = 24 on the large one.
        EXPECT_EQ(DiceOnBoard(), c.width * c.width - c.inner);
        EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), c.width * c.width - c.inner);
        for (int i = 1; i < c.width - 1; ++i) {
            for (int j = 1; j < c.width - 1; ++j) {
                EXPECT_EQ(Cell(i, j).GetDice(), nullptr) << i << "," << j;
            }
        }
        EXPECT_EQ(m_points, 0);
        EXPECT_FALSE(GridCreator::IsCentreBombAnimating());
        m_game.RunSeconds(1.0);
        EXPECT_FALSE(bomb->GetGameObject()->IsActiveInHierarchy());
        Engine::Object::DestroyImmediate(m_canvas.Get());
    }
}

} // namespace
