/*
 * Runs the bank, inventory and product managers against the loopback back end and checks that
 * balances, purchases and ownership follow from the back end's snapshot plus the ledger's pending
 * changes. Most tests hold uploads so that the pending part can be inspected; one lets them
 * through and compares the result with the back end's account, also after a restart. The fixture
 * records analytics events and balance updates for exact comparison. The last test moves an old
 * save into the ledger and starts again to see that nothing is added twice.
 */
#include "backend/Server.h"
#include "core/BucketKeyTable.h"
#include "core/DorixSaveManager.h"
#include "economy/BankManager.h"
#include "economy/CoinAccount.h"
#include "economy/CurrencyEvents.h"
#include "economy/EconomyAnalytics.h"
#include "economy/InventoryItemManager.h"
#include "economy/ProductManager.h"
#include "tests/economy/MarketFixture.h"

#include <vector>

using Tarvo::Market::BankManager;
using Tarvo::Market::InventoryItemManager;
using Tarvo::Market::ProductManager;
using Result = ProductManager::PurchaseResult;

namespace {

class MarketTest : public MarketFixture {
protected:
    void SetUp() override {
        MarketFixture::SetUp();
        // The rows differ in what decides a purchase: skin_ab shares item_a with skin_a, free_gift
        // has no price, coin_pack has a price of 0 and grants coins, and nothing has a price but
        // no grants.
        ServeCatalogue({{"skin_a", 30, {"item_a"}},
                        {"skin_ab", 50, {"item_a", "item_b"}},
                        {"free_gift", -1, {"item_c"}},
                        {"coin_pack", 0, {"coin"}},
                        {"nothing", 10, {}}});
        EconomyAnalytics::Send = [this](const std::string& event, const EconomyAnalytics::Params& params) {
            m_events.emplace_back(event, params);
        };
        Core::Events::CurrencyEvents::CurrencyUpdated.Subscribe(
            Core::Events::CurrencyEvents::CurrencyUpdateDelegate::FromFunction(
                this, [this](int total) { m_totals.push_back(total); }));
    }
    // The hook and the subscription both capture the fixture, so they are detached before the
    // world closes.
    void TearDown() override {
        EconomyAnalytics::Send = nullptr;
        Core::Events::CurrencyEvents::CurrencyUpdated.Clear();
        MarketFixture::TearDown();
    }
    // The player, the snapshot of its bank and inventory, and the three managers with their answers.
    void StartMarket(int coins, std::map<std::string, int> items = {}) {
        // The player comes first because the accounts are keyed by its id. Bank and inventory are
        // filled before the ledger is touched, so the snapshot waited for below holds these
        // values.
        CreatePlayer();
        Accounts().SetBank(PlayerId(), "coin", coins);
        for (const auto& [code, count] : items) {
            Accounts().SetInventory(PlayerId(), code, count);
        }
        Ledger().Touch();
        // The managers are reached through Instance() inside the condition, and the wait ends only
        // when all three have their data.
        ASSERT_TRUE(Pump([] {
            return BankManager::Instance()->GetBank() != nullptr &&
                   InventoryItemManager::Instance()->HasInventory() &&
                   ProductManager::Instance()->HasProducts();
        }));
        // Updates sent while loading are dropped, so tests can compare m_totals with the exact
        // list their own actions cause.
        m_totals.clear();
    }
    // The callback writes to locals by reference, so BuyProduct has to answer before it returns. A
    // result still at NONE means that no answer came.
    Result Buy(const std::string& code, ProductManager::ProductPtr* bought = nullptr) {
        Result result = Result::NONE;
        ProductManager::Instance()->BuyProduct(ProductManager::Instance()->GetProductFromProductCode(code),
                                               [&](const ProductManager::ProductPtr& product, Result r) {
                                                   result = r;
                                                   if (bought != nullptr) {
                                                       *bought = product;
                                                   }
                                               });
        return result;
    }
    std::vector<std::pair<std::string, EconomyAnalytics::Params>> m_events;
    std::vector<int> m_totals;
};

TEST_F(MarketTest, BalanceIsNeverShownNegativeWhileAffordabilityUsesTheUnflooredSum) {
    HoldUploads(true);
    StartMarket(10);
    BankManager& bank = *BankManager::Instance();
    // The sum is 10 - 15 = -5; both the balance and the total sent to listeners are raised to 0.
    ASSERT_TRUE(Ledger().DoBankTransaction("coin", -15));
    EXPECT_EQ(bank.GetCurrencyBalance("coin"), 0);
    EXPECT_EQ(m_totals, std::vector<int>{0});
    // A hand-made product whose cost keeps its default value. Checked against the shown balance of
    // 0 it would be affordable, so the refusal proves that the raw -5 is used.
    TarvoObjects::Product free;
    free.costs.emplace();
    free.costs->push_back(std::make_shared<TarvoObjects::Product::Cost>());
    free.costs->back()->relatedCode = "coin";
    EXPECT_FALSE(bank.CanAffordProduct(free)) << "-5 does not cover a price of 0";

    // A currency the bank document does not list: the pending change alone.
    ASSERT_TRUE(Ledger().DoBankTransaction("gem", 20));
    free.costs->back()->relatedCode = "gem";
    // A price equal to the sum is covered, 20 against 20, and one more is not.
    free.costs->back()->value = 20;
    EXPECT_EQ(bank.GetCurrencyBalance("gem"), 20);
    EXPECT_TRUE(bank.CanAffordProduct(free));
    free.costs->back()->value = 21;
    EXPECT_FALSE(bank.CanAffordProduct(free));
}

TEST_F(MarketTest, ACoinPurchaseRecordsTheDebitAndTheGrantsOrNothingAtAll) {
    HoldUploads(true);
    StartMarket(30);
    InventoryItemManager& inventory = *InventoryItemManager::Instance();

    ProductManager::ProductPtr bought;
    // 30 coins against a price of 50. A refused purchase hands back no product and, as checked
    // below, leaves neither a pending change nor an event.
    EXPECT_EQ(Buy("skin_ab", &bought), Result::CANNOT_AFFORD);
    EXPECT_EQ(bought, nullptr);
    // Having no cost entry is an error, unlike a cost of 0: coin_pack is bought successfully
    // further down.
    EXPECT_EQ(Buy("free_gift", &bought), Result::ERROR) << "a product without a price cannot be bought";
    EXPECT_TRUE(Ledger().GetPendingMutations().empty());
    EXPECT_TRUE(m_events.empty());

    // The price equals the whole balance, so this also covers the limit: 30 - 30 = 0 is still
    // affordable.
    EXPECT_EQ(Buy("skin_a", &bought), Result::SUCCESS);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->code, "skin_a");
    EXPECT_EQ(Ledger().GetBankMutation("coin"), -30);
    EXPECT_EQ(Ledger().GetInventoryMutation("item_a"), 1);
    // One update for the debit; the granted item sends none.
    EXPECT_EQ(m_totals, std::vector<int>{0});
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].first, "purchased_product");
    // The parameters in the event's own order.
    const EconomyAnalytics::Params expected{{"product_id", std::string("product_skin_a")},
                                            {"currency_type", std::string("coin")},
                                            {"amount", 30}};
    EXPECT_EQ(m_events[0].second, expected);
    EXPECT_TRUE(inventory.HasPurchasedProduct(bought.get()));

    // Coins a product grants go to the bank, not to the inventory.
    EXPECT_EQ(Buy("coin_pack"), Result::SUCCESS);
    // The debit of 30 and the grant of 100 add up to one pending sum, -30 + 100 = 70.
    EXPECT_EQ(Ledger().GetBankMutation("coin"), 70);
    EXPECT_EQ(Ledger().GetInventoryMutation("coin"), 0);
}

struct OwnershipCase {
    // Becomes part of the generated test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    // What the back end already holds when the market loads; pending is recorded through the
    // ledger afterwards.
    std::map<std::string, int> snapshot;
    std::map<std::string, int> pending;
    const char* product;
    bool owned;
};

class MarketOwnershipTest : public MarketTest, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(MarketOwnershipTest, AProductIsOwnedWhenEveryGrantIsHeldCountingSnapshotAndPendingTogether) {
    const OwnershipCase& c = GetParam();
    HoldUploads(true);
    StartMarket(0, c.snapshot);
    // Recorded after the market has loaded and with uploads held, so these amounts stay outside
    // the snapshot.
    for (const auto& [code, amount] : c.pending) {
        ASSERT_TRUE(Ledger().DoInventoryTransaction(code, amount));
    }
    EXPECT_EQ(InventoryItemManager::Instance()->HasPurchasedProduct(
                  ProductManager::Instance()->GetProductFromProductCode(c.product).get()),
              c.owned);
}

// Each granted item needs a sum above zero. SnapshotAndPending has item_a from one side and item_b
// from the other; SpentTheLastOne gives 1 - 1 = 0. NoGrants is not owned, although a plain "every
// grant is held" test would be true for an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarketOwnershipTest,
    ::testing::Values(OwnershipCase{"SnapshotAndPending", {{"item_a", 1}}, {{"item_b", 1}}, "skin_ab", true},
                      OwnershipCase{"OneMissing", {{"item_a", 1}}, {}, "skin_ab", false},
                      OwnershipCase{"NoGrants", {}, {}, "nothing", false},
                      OwnershipCase{"SpentTheLastOne", {{"item_a", 1}}, {{"item_a", -1}}, "skin_a", false},
                      OwnershipCase{"PendingSpendAlone", {}, {{"item_a", -1}}, "skin_a", false},
                      OwnershipCase{"PendingGrantAlone", {}, {{"item_a", 1}}, "skin_a", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Coins earned, spent and used for a purchase, then acknowledged: the back end's bank is what the
// game shows, also after a restart.
TEST_F(MarketTest, AfterTheAcknowledgementsTheBackEndsBankIsTheBalanceShownAndARestartShowsTheSame) {
    StartMarket(0);
    // The changes leave 40 + 25 - 20 - 5 = 40 coins, and skin_a takes 30 of them, so 10 remain.
    ASSERT_TRUE(CoinAccount::Record(40, "Coins per points"));
    ASSERT_TRUE(CoinAccount::Record(25, "Coins per points"));
    ASSERT_TRUE(CoinAccount::Record(-20, "undo"));
    ASSERT_TRUE(CoinAccount::Record(-5, "shuffle"));
    EXPECT_EQ(Buy("skin_a"), Result::SUCCESS);
    EXPECT_EQ(CoinAccount::Balance(), 10);
    // Uploads are not held in this test, so the pending list can run empty, which marks every
    // change as acknowledged.
    Ledger().RequestSendToServer(true);
    ASSERT_TRUE(Pump([this] { return Ledger().GetPendingMutations().empty(); }));
    EXPECT_EQ(Accounts().Bank(PlayerId(), "coin"), 10);
    EXPECT_EQ(Accounts().Inventory(PlayerId(), "item_a"), 1);
    // Still 10: an acknowledged change must leave the pending sum as it enters the snapshot.
    // Counted in both, the balance would read 20.
    EXPECT_EQ(CoinAccount::Balance(), 10);

    // The managers are made anew, so the values below have to come from the stored files and the
    // back end.
    CloseWorld();
    OpenWorld();
    CreatePlayer();
    ASSERT_TRUE(Pump([] { return BankManager::Instance()->GetBank() != nullptr; }));
    EXPECT_EQ(BankManager::Instance()->GetCurrencyBalance("coin"), 10);
    ASSERT_TRUE(Pump([] { return InventoryItemManager::Instance()->HasInventory(); }));
    EXPECT_TRUE(InventoryItemManager::Instance()->OwnsItemCode("item_a"));
}

} // namespace

namespace {

// An old save with coins in its bank bucket, the no-ads flag and no default dice.
TEST_F(MarketTest, AnOldSaveMovesIntoTheMarketOnceAndASecondStartChangesNothing) {
    ServeCatalogue({{"dorix_dice_default", 0, {"dice_default"}}, {"dorix_no_ads", 0, {"no_ads"}}});
    HoldUploads(true);
    // The store as the game's class before anything else reads it, as the boot makes it.
    auto start = [this] {
        // The steps keep this order on every start. A failed assertion inside the lambda leaves
        // only the lambda.
        Tarvo::Server::Instance()->Touch();
        ASSERT_NE(DorixSaveManager::Instance(), nullptr);
        CreatePlayer();
    };
    // This first start serves to write the old values into the store; the loop then starts from
    // that save.
    start();
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Bank::BANK_CURRENCY_AMMOUNT, "0", 120);
    Core::Utils::SaveDataManager::SetBool(SaveKeys::Ads::HAS_PURCHASED_NO_ADS, true);
    DorixSaveManager::Instance()->Save(false);

    // Run 0 does the move and run 1 starts from its result. The held uploads keep the three
    // changes pending across the restart, so a second move would raise the count above 3.
    for (int run = 0; run < 2; ++run) {
        CloseWorld();
        OpenWorld();
        start();
        ASSERT_TRUE(Pump([] { return ProductManager::Instance()->HasProducts(); }));
        // Extra frames after the products arrive let the move finish, and in run 1 give a repeated
        // one time to show.
        RunFrames(5);
        const auto pending = Ledger().GetPendingMutations();
        ASSERT_EQ(pending.size(), 3u) << "run " << run;
        EXPECT_EQ(pending[0].amount, 120);
        EXPECT_EQ(pending[0].description, "Data migration");
        EXPECT_EQ(pending[0].objectKey, "coin");
        // The old amount is overwritten with -1 as the sign that it was moved. The default of 0
        // keeps a missing value from passing as that sign.
        EXPECT_EQ(Core::Utils::SaveDataManager::GetInt(SaveKeys::Bank::BANK_CURRENCY_AMMOUNT, "0", 0), -1);
        // The default is true, so false proves that the flag was stored as cleared and is not just
        // missing.
        EXPECT_FALSE(Core::Utils::SaveDataManager::GetBool(SaveKeys::Ads::HAS_PURCHASED_NO_ADS, true));
        EXPECT_EQ(Ledger().GetInventoryMutation("dice_default"), 1);
        EXPECT_EQ(Ledger().GetInventoryMutation("no_ads"), 1);
    }
}

} // namespace
