/*
 * Plays skin unlocking against a served product catalogue, from a points reward to the ledger
 * entry it leaves. ServeSkins publishes one product for each of two skins, and Start brings the
 * services up and waits until those products have arrived, so the documents are served first. The
 * tests then compare what ThemeManager reports with the count in the ledger. One test covers a
 * reward granted during play, the other an unlock flag left by an older save.
 */
#include "backend/Server.h"
#include "core/DorixSaveManager.h"
#include "core/SaveDataManager.h"
#include "economy/InventoryItemManager.h"
#include "economy/ProductManager.h"
#include "economy/ThemeManager.h"
#include "tests/economy/MarketFixture.h"

#include <gtest/gtest.h>

namespace {

using Tarvo::Market::InventoryItemManager;
using Tarvo::Market::ProductManager;

// These names serve both as client_id and as the tail of the product id, product code and item
// code, so they must match shipped skin names for the lookups to join up.
constexpr const char* CLASSIC = "Dice Skin 0 Classic";
constexpr const char* MIDNIGHT = "Dice Skin 1 Midnight";

class SkinUnlockTest : public MarketFixture {
protected:
    // Each skin's product grants one item of the skin's own code; Midnight is a reward for 500 points.
    void ServeSkins() {
        JsonTable hits;
        JsonList order;
        for (const char* skin : {CLASSIC, MIDNIGHT}) {
            const std::string id = std::string("product_") + skin;
            JsonTable extra;
            // Wrapping the pointer in a string compares the text, not the addresses. Classic keeps
            // an empty extra_data and so has no points threshold.
            if (std::string(skin) == MIDNIGHT) {
                extra.Set("cost_point_count", 500);
            }
            hits.Set(id, JsonTable{{"object_type", "product"},
                                   {"object_id", id},
                                   {"created_on", 1},
                                   {"updated_on", 1},
                                   {"code", std::string("code ") + skin},
                                   {"client_id", skin},
                                   {"active", true},
                                   {"show_in_shop", true},
                                   {"extra_data", std::move(extra)},
                                   {"side_effects",
                                    JsonList{JsonTable{{"quantity", 1},
                                                       {"related_object_type", "inventory_item"},
                                                       {"related_code", std::string("item ") + skin}}}}});
            // The order list repeats the ids that key the hits.
            order.Push(id);
        }
        m_backend.SetDocuments("products", JsonTable{{"hits", std::move(hits)}, {"order", std::move(order)}});
    }

    // Starts the server and save manager before the player is created, then pumps until the
    // catalogue is in, because the link between skin and product depends on it.
    ThemeManager* Start() {
        Tarvo::Server::Instance()->Touch();
        EXPECT_NE(DorixSaveManager::Instance(), nullptr);
        CreatePlayer();
        InventoryItemManager::Instance()->Touch();
        EXPECT_TRUE(Pump([] { return ProductManager::Instance()->HasProducts(); }));
        RunFrames(5);
        return ThemeManager::Instance();
    }
};

TEST_F(SkinUnlockTest, APointsRewardGrantsAndQueuesTheSkinOnce) {
    ServeCatalogue({});
    ServeSkins();
    HoldUploads(true);
    ThemeManager* themes = Start();
    const auto midnight = themes->GetDiceSkinFromID(MIDNIGHT);
    ASSERT_TRUE(midnight);
    const auto product = themes->GetProductFromDiceSkin(midnight.get());
    ASSERT_TRUE(product);
    EXPECT_EQ(themes->GetDiceSkinFromProduct(product.get()), midnight);
    EXPECT_FALSE(themes->IsSpecifiedDiceSkinUnlocked(product.get()));

    // One point below the threshold of 500 must queue nothing. Then 500 grants the skin, and 900,
    // which also passes the threshold, must leave the count at 1.
    themes->CheckPointsReward(499);
    EXPECT_EQ(themes->GetRecentlyUnlocked(), nullptr);
    themes->CheckPointsReward(500);
    themes->CheckPointsReward(900);
    // The ledger is keyed by the item code from the product's side effects, not by the skin's
    // name.
    EXPECT_EQ(Ledger().GetInventoryMutation(std::string("item ") + MIDNIGHT), 1);
    EXPECT_TRUE(themes->IsSpecifiedDiceSkinUnlocked(product.get()));
    // Stars and levels have no threshold here: nothing more.
    themes->CheckStarReward(99);
    themes->CheckChallengeReward(99);
    // Reading the queue also empties it, so the result is kept here and the second read gives
    // null.
    auto queued = themes->GetRecentlyUnlocked();
    ASSERT_TRUE(queued);
    ASSERT_EQ(queued->size(), 1u);
    EXPECT_EQ(queued->front(), midnight);
    EXPECT_EQ(themes->GetRecentlyUnlocked(), nullptr);
    // Owned now, so a later high score grants nothing more.
    themes->CheckPointsReward(1000);
    EXPECT_EQ(themes->GetRecentlyUnlocked(), nullptr);
    EXPECT_EQ(Ledger().GetInventoryMutation(std::string("item ") + MIDNIGHT), 1);
}

TEST_F(SkinUnlockTest, AnOldSavesUnlockedSkinBecomesItsProductOnce) {
    ServeCatalogue({});
    ServeSkins();
    HoldUploads(true);
    Start();
    // The old flag is filed under the skin's default title, not its name.
    const std::string title = ThemeManager::Instance()->GetDiceSkinFromID(MIDNIGHT)->defaultTitle;
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Theme::UNLOCKED_SKIN, title, 1);
    // Saved before the loop closes the world, so that the next start finds the flag.
    DorixSaveManager::Instance()->Save(false);
    // The first pass converts the flag; the second shows that another start does not raise the
    // count to 2.
    for (int run = 0; run < 2; ++run) {
        CloseWorld();
        OpenWorld();
        Start();
        // The save store's move into the market converts it as the catalogue arrives.
        EXPECT_EQ(Ledger().GetInventoryMutation(std::string("item ") + MIDNIGHT), 1) << run;
        // The fallback of -1 tells a flag reset to 0 from one that is missing.
        EXPECT_EQ(Core::Utils::SaveDataManager::GetInt(SaveKeys::Theme::UNLOCKED_SKIN, title, -1), 0);
    }
}

} // namespace
