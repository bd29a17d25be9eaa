/*
 * Builds cosmetic items and XP levels in memory for tests, in the shape of the game's settings
 * objects. Serve hands a whole catalogue to the inventory manager, while SetLevelsOf200 only fills
 * the settings object it is given. Both use the category codes "dice" and "board".
 */
#include "tests/support/CosmeticCatalogue.h"

#include "economy/InventoryCategory.h"
#include "economy/InventoryItem.h"
#include "economy/InventoryItemManager.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/ItemRarity.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

using GS = TarvoObjects::GameSettings;

void CosmeticCatalogue::Serve() {
    std::vector<std::shared_ptr<TarvoObjects::InventoryCategory>> categories;
    for (const char* code : {"dice", "board"}) {
        auto category = std::make_shared<TarvoObjects::InventoryCategory>();
        // Items refer to their category by this ID, so the "cat_" prefix must match the one used
        // for categoryID below.
        category->objectID = std::string("cat_") + code;
        category->code = std::string(code);
        categories.push_back(category);
    }
    auto rarity = std::make_shared<TarvoObjects::ItemRarity>();
    rarity->objectID = std::string("rarity_rare");
    rarity->name = std::string("Rarity.Rare");
    rarity->weight = 1.0f;
    Tarvo::Market::InventoryItemManager::Items items;
    // One item per theme accessor, so the theme manager has to hold its accessors before Serve is
    // called. An accessor for "dice" gets categoryID "cat_dice".
    for (const auto& accessor : InventoryItemThemeManager::Instance()->GetAllAccessors()) {
        auto item = std::make_shared<TarvoObjects::InventoryItem>();
        item->objectID = "item_" + accessor.clientID;
        item->code = accessor.clientID;
        item->clientID = accessor.clientID;
        item->categoryID = "cat_" + accessor.category;
        // All items share the single rarity built above, and this must equal its objectID.
        item->itemRarityID = std::string("rarity_rare");
        items.push_back(item);
    }
    Tarvo::Market::InventoryItemManager::Instance()->SetInventoryItems(items, {}, categories, {rarity});
}

// Replaces the level list with levels 1 to count, each needing 200 XP, so three levels take 600 in
// total. A count of 0 or less leaves an empty list.
void CosmeticCatalogue::SetLevelsOf200(GS::XPSystemSettings& xp, int count) {
    std::vector<std::shared_ptr<GS::XPLevelSettings>> levels;
    for (int number = 1; number <= count; ++number) {
        auto level = std::make_shared<GS::XPLevelSettings>();
        level->levelNumber = number;
        level->xpToComplete = 200;
        // Made anew for each level, so a test can change one level's chances without touching the
        // others.
        std::vector<std::shared_ptr<GS::CategoryChance>> chances;
        for (const char* category : {"dice", "board"}) {
            auto chance = std::make_shared<GS::CategoryChance>();
            chance->category = std::string(category);
            // Two categories at 50 each add up to 100.
            chance->percentage = 50;
            chances.push_back(chance);
        }
        level->categoryChance = chances;
        levels.push_back(level);
    }
    xp.xpLevelSettings = levels;
}

} // namespace TestSupport
