/*
 * Checks two separate ways of being free of ads: a timed period that purchases extend, and
 * ownership of a no-ads product. The period tests boot the whole game with chosen settings
 * entries, report purchases directly to the manager, and compare the end time held by the
 * advertising manager with the saved one. The ownership cases use the market fixture instead, with
 * a served catalogue and an inventory on the back end.
 */
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "economy/DorixProducts.h"
#include "economy/InventoryItemManager.h"
#include "economy/NoAdsWithPurchaseManager.h"
#include "economy/ProductManager.h"
#include "engine/Time.h"
#include "monetisation/AdsManager.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "tests/economy/MarketFixture.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Save = Core::Utils::SaveDataManager;
using Entry = DorixServerObjects::DorixGameSettings::NoAdsWithPurchaseSettings;

constexpr std::int64_t HOUR_MS = 3'600'000;

// An entry grants its time when idKey equals the key of the reported purchase; all matching
// entries are added up.
std::shared_ptr<Entry> MakeEntry(const char* key, std::int64_t ms) {
    auto entry = std::make_shared<Entry>();
    entry->idKey = key;
    entry->timeToAdd = ms;
    return entry;
}

// The grants go to the advertising manager's end time, which the boot hands to the manager.
class NoAdsWithPurchaseTest : public ::testing::Test {
protected:
    // Ends whichever run is current, since a test may shut the game down and boot it again.
    void TearDown() override { m_game.Shutdown(); }
    void BootWithEntries(std::vector<std::shared_ptr<Entry>> entries) {
        // The entries are moved into the settings from inside the callback, hence mutable; the
        // callback can deliver them only once.
        m_game.Boot([entries = std::move(entries)]() mutable {
            DorixGameSettingsManager::Instance()->GetGameSettings()->noAdsWithPurchaseSettings =
                std::move(entries);
        });
    }
    static Core::Ads::AdsManager& Ads() { return *Core::Ads::AdsManager::Instance(); }
    // Reads the end time in epoch milliseconds; 0 stands for nothing saved.
    static std::int64_t Saved() { return Save::GetLong(NoAdsWithPurchaseManager::FREE_NO_ADS_TIME, 0); }

    TestSupport::GameHarness m_game;
};

TEST_F(NoAdsWithPurchaseTest, ASkinPurchaseAddsEveryEmptyKeyEntryAndASecondOneExtendsThePeriod) {
    BootWithEntries({MakeEntry("", HOUR_MS), MakeEntry("other", 50 * HOUR_MS), MakeEntry("", 2 * HOUR_MS)});
    EXPECT_EQ(Ads().GetFreeNoAdsTime(), 0) << "nothing saved yet: no period";
    EXPECT_FALSE(Ads().DoesUserHaveFreeAdTime());
    // Read once and used for every sum below. The exact comparisons hold because the game runs on
    // a manual clock.
    const std::int64_t now = Core::Utils::Date::GetEpochTimeMills();

    NoAdsWithPurchaseManager::Instance()->OnProductPurchased("");
    // The two matching entries give 1 + 2 = 3 hours; the 50-hour entry has another key and is left
    // out.
    EXPECT_EQ(Ads().GetFreeNoAdsTime(), now + 3 * HOUR_MS);
    EXPECT_EQ(Saved(), now + 3 * HOUR_MS);
    EXPECT_TRUE(Tarvo::SettingsHooks::Current().DoesUserHaveFreeAdTime());

    NoAdsWithPurchaseManager::Instance()->OnProductPurchased("");
    // The new 3 hours start at the old end, now + 3 h, and not at the present moment, which would
    // have left the end unchanged.
    EXPECT_EQ(Saved(), now + 6 * HOUR_MS) << "added to the running period";

    // A key no entry names grants nothing.
    NoAdsWithPurchaseManager::Instance()->OnProductPurchased("unknown");
    EXPECT_EQ(Saved(), now + 6 * HOUR_MS);

    // The next run hands the stored end back to the advertising manager.
    m_game.Shutdown();
    // Booted without entries, so the end time seen next can only come from the saved value.
    BootWithEntries({});
    EXPECT_EQ(Ads().GetFreeNoAdsTime(), now + 6 * HOUR_MS);
    EXPECT_TRUE(Ads().DoesUserHaveFreeAdTime());

    // Once the end has passed the period answers no at once.
    Engine::Time::GetManualClock()->SetEpochMillis(now + 6 * HOUR_MS + 1);
    // One millisecond past the end. No manager is told about it, so the answer has to compare the
    // end with the clock when asked.
    EXPECT_FALSE(Ads().DoesUserHaveFreeAdTime());
    EXPECT_FALSE(Tarvo::SettingsHooks::Current().DoesUserHaveFreeAdTime());
}

// The setting is absent here, not an empty list, so the manager has to cope with having no list to
// walk; neither the end time nor the save changes.
TEST_F(NoAdsWithPurchaseTest, WithoutTheSettingANoAdsGrantDoesNothing) {
    m_game.Boot(
        [] { DorixGameSettingsManager::Instance()->GetGameSettings()->noAdsWithPurchaseSettings.reset(); });
    NoAdsWithPurchaseManager::Instance()->OnProductPurchased("");
    EXPECT_EQ(Ads().GetFreeNoAdsTime(), 0);
    EXPECT_EQ(Saved(), 0);
}

// Ownership of the no-ads product: the catalogue product the setting chooses, owned when every item
// it grants is held.
struct NoAdsCase {
    const char* name;
    // Selects the product code: 0 means "dorix_no_ads", and 2 means "dorix_no_ads_2".
    int noAdsProduct;
    std::map<std::string, int> items;
    bool owned;
};

class NoAdsOwnershipTest : public MarketFixture, public ::testing::WithParamInterface<NoAdsCase> {};

TEST_P(NoAdsOwnershipTest, TheChosenProductIsOwnedOnlyWhenEveryItemItGrantsIsHeld) {
    const NoAdsCase& c = GetParam();
    // "dorix_no_ads_2" exists; "dorix_no_ads_1" does not.
    ServeCatalogue({{"dorix_no_ads", -1, {"no_ads_a", "no_ads_b"}}, {"dorix_no_ads_2", -1, {"no_ads_c"}}});
    CreatePlayer();
    for (const auto& [code, count] : c.items) {
        Accounts().SetInventory(PlayerId(), code, count);
    }
    // Set before the products are registered, so a case does not depend on when the number is
    // read.
    DorixGameSettingsManager::Instance()->GetGameSettings()->noAdsProduct = c.noAdsProduct;
    auto* products = Tarvo::Market::ProductManager::Instance();
    // The manager takes ownership of the product set.
    products->RegisterProducts(std::make_unique<DorixProducts>());
    Ledger().Touch();
    ASSERT_TRUE(Pump([products] {
        return Tarvo::Market::InventoryItemManager::Instance()->HasInventory() && products->HasProducts();
    }));
    EXPECT_EQ(products->HasPurchasedNoAds(), c.owned);
}

// OneOfTwoItems shows that part of the grants is not enough. ProductMissingFromTheCatalogue holds
// both items of "dorix_no_ads" and is still not owned, so a missing product does not fall back to
// the plain one.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoAdsOwnershipTest,
    ::testing::Values(NoAdsCase{"BothItems", 0, {{"no_ads_a", 1}, {"no_ads_b", 1}}, true},
                      NoAdsCase{"OneOfTwoItems", 0, {{"no_ads_a", 1}}, false},
                      NoAdsCase{
                          "ProductMissingFromTheCatalogue", 1, {{"no_ads_a", 1}, {"no_ads_b", 1}}, false},
                      NoAdsCase{"SecondProduct", 2, {{"no_ads_c", 1}}, true},
                      NoAdsCase{"NothingHeld", 2, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
