#include "backend/Player.h"
#include "backend/PlayerHandler.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "backend/Users.h"
#include "economy/Inventory.h"
#include "economy/InventoryItemManager.h"
#include "tests/economy/MarketFixture.h"
#include "tests/support/NewPlayer.h"

#include <algorithm>

using Tarvo::Market::InventoryItemManager;

namespace {

// Two accounts on the back end and a device that swaps between them, as the social login does.
class AccountSwapTest : public MarketFixture {
protected:
    void SetUp() override {
        MarketFixture::SetUp();
        ServeCatalogue({{"skin_a", 30, {"item_a"}}, {"skin_b", 30, {"item_b"}}});
        Tarvo::Server::Instance()->Touch();
        m_first = NewAccount();
        m_second = NewAccount();
        ASSERT_TRUE(m_first && m_second);
    }
    std::shared_ptr<Tarvo::ResponseObjectHandler> NewAccount() {
        const auto created = TestSupport::CreatePlayer([this](const auto& done) { return Pump(done); });
        EXPECT_TRUE(created != nullptr);
        return created;
    }
    // What the swap does to the identity: adopt the account, then tell the market.
    static void Adopt(const std::shared_ptr<Tarvo::ResponseObjectHandler>& account) {
        Tarvo::Server::Instance()->AuthDetails().SaveAuth(*account);
        const auto player = account->GetHitFromIndex<TarvoObjects::Player>(0);
        PlayerHandler::Instance()->SetPlayer(player);
        Tarvo::Utils::TarvoEvents::SendPlayerSwappedAccountEvent(player);
    }
    static std::string IdOf(const std::shared_ptr<Tarvo::ResponseObjectHandler>& account) {
        return account->GetObjectId().value_or("");
    }
    std::size_t Uploads() const {
        const auto requests = m_backend.Requests();
        return static_cast<std::size_t>(std::count_if(
            requests.begin(), requests.end(), [](const auto& r) { return r.path == "partial-online-data"; }));
    }
    // The inventory answer of the account now adopted has arrived.
    bool InventoryOf(const std::shared_ptr<Tarvo::ResponseObjectHandler>& account) {
        return Pump([&] {
            const auto inventory = InventoryItemManager::Instance()->GetInventory();
            return inventory && inventory->playerID == IdOf(account);
        });
    }

    std::shared_ptr<Tarvo::ResponseObjectHandler> m_first;
    std::shared_ptr<Tarvo::ResponseObjectHandler> m_second;
};

// A grant still pending at the swap is the buyer's: the other account neither owns it nor receives
// it, and it reaches the buyer once that account is back.
TEST_F(AccountSwapTest, AGrantPendingAtTheSwapStaysWithTheAccountThatMadeIt) {
    Adopt(m_first);
    Ledger().Touch();
    InventoryItemManager& inventory = *InventoryItemManager::Instance();
    ASSERT_TRUE(InventoryOf(m_first));
    // One grant whose upload the back end refused, one whose upload is queued but not yet out.
    HoldUploads(true);
    ASSERT_TRUE(Ledger().DoInventoryTransaction("item_a", 1));
    ASSERT_TRUE(Pump([&] { return Uploads() > 0; }));
    HoldUploads(false);
    ASSERT_TRUE(Ledger().DoInventoryTransaction("item_b", 1));
    Ledger().RequestSendToServer(true);
    EXPECT_TRUE(inventory.OwnsItemCode("item_a"));

    Adopt(m_second);
    EXPECT_FALSE(inventory.OwnsItemCode("item_a")) << "the first account's pending grant";
    EXPECT_FALSE(inventory.OwnsItemCode("item_b")) << "the first account's queued grant";
    // The second account's own change goes out and is acknowledged; nothing of the first goes with it.
    ASSERT_TRUE(Ledger().DoBankTransaction("coin", 5));
    Ledger().RequestSendToServer(true);
    ASSERT_TRUE(Pump([&] { return Accounts().Bank(IdOf(m_second), "coin") == 5; }));
    ASSERT_TRUE(InventoryOf(m_second));
    RunFrames(30);
    EXPECT_EQ(Accounts().Inventory(IdOf(m_second), "item_a"), 0);
    EXPECT_EQ(Accounts().Inventory(IdOf(m_second), "item_b"), 0);
    EXPECT_FALSE(inventory.OwnsItemCode("item_a"));
    EXPECT_EQ(Ledger().GetPendingMutations().size(), 2u) << "kept for the first account";

    Adopt(m_first);
    EXPECT_TRUE(inventory.OwnsItemCode("item_a"));
    Ledger().RequestSendToServer(true);
    ASSERT_TRUE(Pump([&] { return Ledger().GetPendingMutations().empty(); }));
    EXPECT_EQ(Accounts().Inventory(IdOf(m_first), "item_a"), 1);
    EXPECT_EQ(Accounts().Inventory(IdOf(m_first), "item_b"), 1);
    EXPECT_EQ(Accounts().Bank(IdOf(m_first), "coin"), 0);
    ASSERT_TRUE(InventoryOf(m_first));
    EXPECT_TRUE(inventory.OwnsItemCode("item_a"));
    EXPECT_TRUE(inventory.OwnsItemCode("item_b"));
}

// Until the adopted account's inventory arrives, the answer still held is the other account's.
TEST_F(AccountSwapTest, TheOtherAccountsInventoryAnswerIsNotOwnershipAfterTheSwap) {
    Accounts().SetInventory(IdOf(m_first), "item_a", 1);
    Adopt(m_first);
    Ledger().Touch();
    InventoryItemManager& inventory = *InventoryItemManager::Instance();
    ASSERT_TRUE(InventoryOf(m_first));
    ASSERT_TRUE(inventory.OwnsItemCode("item_a"));

    Adopt(m_second);
    EXPECT_FALSE(inventory.OwnsItemCode("item_a"));
    EXPECT_FALSE(inventory.HasInventory()) << "nothing can tell yet";
    ASSERT_TRUE(InventoryOf(m_second));
    EXPECT_TRUE(inventory.HasInventory());
    EXPECT_FALSE(inventory.OwnsItemCode("item_a"));
}

} // namespace
