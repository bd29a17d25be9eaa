#include "gameplay/UndoRing.h"

#include <gtest/gtest.h>

namespace {

TEST(UndoRing, TurnsWalkTheRingAndUndosAreCappedAtTheDepth) {
    UndoRing ring(3);
    ring.Reset();
    const int slots[] = {1, 2, 3, 0, 1};
    const int undos[] = {0, 1, 2, 3, 3};
    for (int turn = 0; turn < 5; ++turn) {
        EXPECT_EQ(ring.Advance(), slots[turn]) << "turn " << turn + 1;
        EXPECT_EQ(ring.GetCanUndo(), undos[turn]) << "turn " << turn + 1;
    }
    EXPECT_TRUE(ring.HasUndo());
    EXPECT_EQ(ring.StepBack(), 0);
    // Back from slot 0 wraps to the last slot.
    EXPECT_EQ(ring.StepBack(), 3);
    EXPECT_EQ(ring.GetCanUndo(), 1);
}

TEST(UndoRing, AFreshGameHasNoUndoUntilItsSecondTurn) {
    UndoRing ring(3);
    EXPECT_FALSE(ring.HasUndo());
    ring.Advance();
    EXPECT_FALSE(ring.HasUndo());
    ring.Advance();
    EXPECT_TRUE(ring.HasUndo());
    EXPECT_EQ(ring.StepBack(), 1);
    EXPECT_FALSE(ring.HasUndo());
}

TEST(UndoRing, ResumeKeepsOnlySlotsOfTheRing) {
    UndoRing ring(3);
    ring.Resume(2);
    EXPECT_EQ(ring.GetCurrentUndo(), 2);
    // After a game over the stored slot is -1; a ring made shallower by new settings can hold an old
    // slot beyond its end.
    ring.Resume(-1);
    EXPECT_EQ(ring.GetCurrentUndo(), 0);
    ring.Resume(7);
    EXPECT_EQ(ring.GetCurrentUndo(), 0);
    UndoRing single(0);
    EXPECT_EQ(single.Advance(), 0);
    EXPECT_EQ(single.GetCanUndo(), 0);
}

} // namespace
