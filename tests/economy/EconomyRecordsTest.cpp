/*
 * Feeds JSON text to the economy records and checks the fields and the values worked out from
 * them. Parse decodes the text and fills one record directly, while the last test goes through
 * ServerObjectFactory, which picks the class from "object_type". The extension functions are then
 * asked for prices, grants and balances, including on records that lack the data. No game is
 * booted, so these tests depend on the parsing code alone.
 */
#include "backend/JSON.h"
#include "backend/ServerObjectFactory.h"
#include "economy/Bank.h"
#include "economy/Inventory.h"
#include "economy/InventoryExtensions.h"
#include "economy/InventoryItem.h"
#include "economy/Product.h"
#include "economy/ProductExtensions.h"

#include <gtest/gtest.h>

namespace {

using TarvoObjects::InventoryExtensions;
using TarvoObjects::ProductExtensions;

// Decodes the text and fills a new T from its top-level object, which must therefore be a JSON
// object. Broken text is reported with the JSON itself, through EXPECT because the function
// returns a value.
template <class T>
std::shared_ptr<T> Parse(const char* json) {
    bool ok = false;
    const JsonValue value = JSON::JsonDecode(json, ok);
    EXPECT_TRUE(ok) << json;
    auto record = std::make_shared<T>();
    record->ParseResponse(*value.AsTable(), true);
    return record;
}

// Two costs and a repeated "coin" grant are there on purpose: they show which entry wins for the
// price and whether equal codes are added up.
TEST(EconomyRecordsTest, AProductReadsItsPriceGrantsAndTexts) {
    const auto product = Parse<TarvoObjects::Product>(R"({
        "object_id": "p1", "object_type": "product", "client_id": "dorix_skin_neon", "code": "skin_neon",
        "active": true, "show_in_shop": true, "order": 3, "category_id": "c1",
        "costs": [{"value": 250, "related_code": "coin"}, {"value": 9, "related_code": "gem"}],
        "side_effects": [{"related_code": "coin", "quantity": 100}, {"related_code": "neon", "quantity": 1},
                         {"related_code": "coin", "quantity": 50}],
        "extra_data": {"rewardVideoRequirement": 2, "levelUnlockRequirement": 7, "cost_facebook_like": true},
        "descriptions": {"banner_text_1": "New", "rosette_text_2": "50%"}})");
    EXPECT_EQ(product->objectID, "p1");
    EXPECT_EQ(product->clientID, "dorix_skin_neon");
    EXPECT_TRUE(product->active && product->showInShop);
    EXPECT_EQ(product->order, 3);
    EXPECT_EQ(product->category, "c1");
    // The first entry of "costs" sets both the price and its currency, so the 9 gems are ignored.
    EXPECT_EQ(ProductExtensions::GetCost(*product), 250);
    EXPECT_EQ(ProductExtensions::GetCostCurrency(*product), "coin");
    // Adds up all grants of the code: 100 + 50 = 150. Gems appear only as a cost, not as a grant,
    // so their quantity is 0.
    EXPECT_EQ(ProductExtensions::GetCurrencyQuantity(*product, "coin"), 150);
    EXPECT_EQ(ProductExtensions::GetCurrencyQuantity(*product, "gem"), 0);
    // The list keeps the order of "side_effects" and its duplicates, so a caller who needs
    // distinct codes must remove the repeats.
    EXPECT_EQ(ProductExtensions::GetInventoryItemCodes(*product),
              (std::vector<std::string>{"coin", "neon", "coin"}));
    // Keys here mix two spellings, such as "levelUnlockRequirement" and "cost_facebook_like", and
    // must be matched exactly as the server writes them. The pointer is asserted first because the
    // next lines follow it.
    ASSERT_TRUE(product->extraData);
    EXPECT_EQ(product->extraData->rewardVideoRequirement, 2);
    EXPECT_EQ(product->extraData->levelUnlockRequirement, 7);
    EXPECT_TRUE(product->extraData->costFacebookLike);
    ASSERT_TRUE(product->descriptions);
    EXPECT_EQ(product->descriptions->bannerText1, "New");
    EXPECT_EQ(product->descriptions->rosetteText2, "50%");
}

// An empty list and a missing key must give the same answers, because the server may send either.
TEST(EconomyRecordsTest, AProductWithoutCostsOrGrantsHasNoPrice) {
    for (const char* json : {R"({"costs": [], "side_effects": []})", R"({"code": "x"})"}) {
        const auto product = Parse<TarvoObjects::Product>(json);
        // The value -1 means that there is no price, which keeps it apart from a product that
        // costs 0. Callers must test for it before they subtract a cost.
        EXPECT_EQ(ProductExtensions::GetCost(*product), -1) << json;
        EXPECT_EQ(ProductExtensions::GetCostCurrency(*product), "") << json;
        EXPECT_TRUE(ProductExtensions::GetInventoryItemCodes(*product).empty()) << json;
        EXPECT_EQ(ProductExtensions::GetCurrencyQuantity(*product, "coin"), 0) << json;
    }
}

// A balance of 0 is returned both when the record has no "balances" at all and when the code is
// not among them, so callers need no check of their own.
TEST(EconomyRecordsTest, InventoryBalancesDefaultToZero) {
    const auto empty = Parse<TarvoObjects::Inventory>(R"({"object_id": "i1", "player_id": "pl"})");
    EXPECT_EQ(InventoryExtensions::GetInventoryItemBalance(*empty, "neon"), 0);
    const auto held = Parse<TarvoObjects::Inventory>(R"({"balances": {"neon": 2, "gold": 0}})");
    EXPECT_EQ(InventoryExtensions::GetInventoryItemBalance(*held, "neon"), 2);
    EXPECT_EQ(InventoryExtensions::GetInventoryItemBalance(*held, "other"), 0);
}

TEST(EconomyRecordsTest, TheClientBuildsEachEconomyDocumentFromItsObjectType) {
    // Registration ties the "object_type" text to a class and has to happen before CreateFromTable
    // meets that text.
    Tarvo::ServerObjectFactory::RegisterType<TarvoObjects::Bank>("bank");
    Tarvo::ServerObjectFactory::RegisterType<TarvoObjects::InventoryItem>("inventory_item");
    bool ok = false;
    const JsonValue bankJson =
        JSON::JsonDecode(R"({"object_type": "bank", "object_id": "b", "balances": {"coin": 42}})", ok);
    // The factory returns a common base pointer. The cast gives null if another class was built,
    // and the assertion below stops the test before the record is used.
    const auto bank = std::dynamic_pointer_cast<TarvoObjects::Bank>(
        Tarvo::ServerObjectFactory::CreateFromTable(*bankJson.AsTable()));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->balances->at("coin"), 42);

    const JsonValue itemJson = JSON::JsonDecode(
        R"({"object_type": "inventory_item", "code": "neon", "client_id": "dorix_skin_neon",
            "purchase_rules": [{"product_code": "skin_neon", "multiplier": 1, "quantity": 1, "object_id": "x"}]})",
        ok);
    const auto item = std::dynamic_pointer_cast<TarvoObjects::InventoryItem>(
        Tarvo::ServerObjectFactory::CreateFromTable(*itemJson.AsTable()));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->code, "neon");
    // The size is checked before front(), which is undefined on an empty list.
    ASSERT_TRUE(item->purchaseRules && item->purchaseRules->size() == 1);
    const auto& rule = item->purchaseRules->front();
    EXPECT_EQ(rule->productCode, "skin_neon");
    EXPECT_EQ(rule->quantity, 1);
    // A rule maps only its own keys.
    EXPECT_FALSE(rule->objectID);
}

} // namespace
