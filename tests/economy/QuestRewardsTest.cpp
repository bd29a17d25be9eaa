#include "economy/QuestRewards.h"
#include "backend/MutationHistoryManager.h"
#include "economy/CoinAccount.h"
#include "economy/QuestElements.h"
#include "economy/QuestSystem.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Quests::Quest;
using Quests::QuestSystem;

class QuestRewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.Boot();
        QuestSystem::Instance().ResetForTests();
        QuestSystem::Instance().Activate();
    }
    void TearDown() override {
        CoinAccount::RecordChange = nullptr;
        QuestSystem::Instance().ResetForTests();
    }

    static Tarvo::MutationHistoryManager& Ledger() { return *Tarvo::MutationHistoryManager::Instance(); }

    // One objective: an event "tap".
    static std::shared_ptr<Quest> Started(const std::string& id) {
        auto quest = std::make_shared<Quest>(id, id);
        quest->AddSubquest("s", "")->Add<Quests::ObjectiveWaitEvent>("w", "tap");
        QuestSystem::Instance().AddQuest(quest);
        QuestSystem::Instance().StartQuest(quest);
        return quest;
    }

    TestSupport::GameHarness m_game;
};

// The boot installs the grant: completing a quest pays coins into the bank and an item into the
// inventory once; rewards of nothing, or of a negative amount, change no balance.
TEST_F(QuestRewardsTest, ACompletedQuestPaysEachRewardIntoTheLedgerOnce) {
    const auto quest = Started("q1");
    quest->AddReward(40, CoinAccount::COIN, "currency");
    quest->AddReward(1, "dice_skin_gold", "inventory_item");
    quest->AddReward(-30, CoinAccount::COIN, "currency");
    quest->AddReward(0, "dice_skin_red", "inventory_item");
    quest->AddReward(5, "gems", "bank");
    const int coins = Ledger().GetBankMutation(CoinAccount::COIN);

    QuestSystem::Instance().SendQuestObjectiveEvent("other", {});
    EXPECT_EQ(Ledger().GetBankMutation(CoinAccount::COIN), coins) << "not finished, not paid";

    QuestSystem::Instance().SendQuestObjectiveEvent("tap", {});
    ASSERT_TRUE(quest->IsCompleted());
    EXPECT_EQ(Ledger().GetBankMutation(CoinAccount::COIN), coins + 40);
    EXPECT_EQ(Ledger().GetInventoryItemBalance("dice_skin_gold"), 1);
    EXPECT_EQ(Ledger().GetInventoryItemBalance("dice_skin_red"), 0);
    EXPECT_EQ(Ledger().GetBankMutation("gems"), 5);
    EXPECT_EQ(Ledger().GetInventoryItemBalance("gems"), 0) << "a currency goes to the bank";

    // A completed quest hears no more events, so it is not paid twice.
    QuestSystem::Instance().SendQuestObjectiveEvent("tap", {});
    EXPECT_EQ(Ledger().GetBankMutation(CoinAccount::COIN), coins + 40);

    // Reset and finished again (a mission cycling): paid again.
    QuestSystem::Instance().ResetQuest(quest);
    QuestSystem::Instance().StartQuest(quest);
    QuestSystem::Instance().SendQuestObjectiveEvent("tap", {});
    EXPECT_EQ(Ledger().GetBankMutation(CoinAccount::COIN), coins + 80);
    EXPECT_EQ(Ledger().GetInventoryItemBalance("dice_skin_gold"), 2);
}

// A grant the ledger refuses is reported, so a caller can tell the player it did not happen.
TEST_F(QuestRewardsTest, ARefusedGrantIsReported) {
    auto quest = std::make_shared<Quest>("q2", "q2");
    quest->AddReward(25, CoinAccount::COIN, "currency");
    CoinAccount::RecordChange = [](int, const std::string&) { return false; };
    EXPECT_FALSE(QuestRewards::Grant(*quest));
    int recorded = 0;
    std::string description;
    CoinAccount::RecordChange = [&](int amount, const std::string& text) {
        recorded += amount;
        description = text;
        return true;
    };
    EXPECT_TRUE(QuestRewards::Grant(*quest));
    EXPECT_EQ(recorded, 25);
    EXPECT_EQ(description, "Quest q2");
}

} // namespace
