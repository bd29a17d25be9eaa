#include "backend/MutationHistoryManager.h"
#include "gameplay/GameplayEvents.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/gameplay/PlayFixture.h"

#include <gtest/gtest.h>

namespace {

using GameplayTest::PlayFixture;

// Points turn into coins in the ledger; an undo takes back the coins of the points it removes.
class ScoreCoins : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        StartGame();
        DorixGameSettingsManager::Instance()->GetGameSettings()->coinShop->pointsPerCoin = 10.0f;
    }
    static Tarvo::MutationHistoryManager& Ledger() { return *Tarvo::MutationHistoryManager::Instance(); }
    static int Coins() { return Ledger().GetBankMutation("coin"); }
};

TEST_F(ScoreCoins, PointsEarnCoinsOnceAndAnUndoTakesBackTheCoinsOfTheUndonePoints) {
    const int before = Coins();
    GameplayEvents::SendAddToScoreEvent(25);
    EXPECT_EQ(Coins() - before, 2);
    GameplayEvents::SendSaveEvent(1);
    GameplayEvents::SendAddToScoreEvent(4); // 29 points: still two coins
    EXPECT_EQ(Coins() - before, 2);
    GameplayEvents::SendAddToScoreEvent(16); // 45 points
    EXPECT_EQ(Coins() - before, 4);
    EXPECT_EQ(Score().CoinsEarned(), 4);

    GameplayEvents::SendUndoEvent(1);
    EXPECT_EQ(Score().Score(), 25);
    EXPECT_EQ(Score().CoinsEarned(), 2);
    EXPECT_EQ(Coins() - before, 2);
    const auto pending = Ledger().GetPendingMutations();
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.back().amount, -2);
    EXPECT_EQ(pending.back().description, "Undo remove coins earned");

    // Earning the same points again pays them again, once.
    GameplayEvents::SendAddToScoreEvent(20);
    EXPECT_EQ(Coins() - before, 4);
}

} // namespace
