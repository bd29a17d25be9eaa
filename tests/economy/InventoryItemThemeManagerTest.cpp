/*
 * Checks how worn items are chosen per category, saved and restored. Choices are made through
 * EquipItem, and they have to survive the XP system being switched off as well as a restart. While
 * the system is off, or when the saved record cannot be read, the category's default is returned
 * instead. The second test fixes the JSON form of the saved record.
 */
#include "economy/InventoryItemThemeManager.h"
#include "backend/TarvoEvents.h"
#include "core/SaveDataManager.h"
#include "settings/GameSettingsManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

TEST(InventoryItemThemeManagerTest, EquipsOneItemPerCategoryAndKeepsChoicesWhileTheSystemIsOff) {
    TestSupport::GameHarness game;
    game.Boot();
    InventoryItemThemeManager* items = InventoryItemThemeManager::Instance();
    ASSERT_GE(items->GetAllAccessors().size(), 4u);
    EXPECT_EQ(items->GetCurrentlyEquippeditemFromCatagory("dice")->clientID, "Dice Skin 0 Classic");

    // An empty category is the item's own; a second item of a category replaces the first.
    items->EquipItem("Dice Skin 1 Midnight", "");
    items->EquipItem("inventory_board_expert", "board");
    items->EquipItem("inventory_board_normal", "board");
    // The item was equipped with an empty category, so finding it under "dice" shows that its own
    // category was used.
    EXPECT_TRUE(items->IsItemEquipped("Dice Skin 1 Midnight", "dice"));
    EXPECT_FALSE(items->IsItemEquipped("inventory_board_expert"));
    EXPECT_EQ(items->GetCurrentlyEquippeditemFromCatagory("board")->clientID, "inventory_board_normal");

    // Off: every category shows its default, and the choices come back when it is on again.
    auto xp = Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings;
    xp->xpSystemOn = false;
    // Sent after the flag has changed, so that listeners read the new value.
    Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    EXPECT_EQ(items->GetCurrentlyEquippeditemFromCatagory("dice")->clientID, "Dice Skin 0 Classic");
    // While the system is off the category is reported as missing, yet asking for its worn item
    // still gives the default.
    EXPECT_FALSE(items->DoesCatagoryExist("dice"));
    xp->xpSystemOn = true;
    Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    EXPECT_EQ(items->GetCurrentlyEquippeditemFromCatagory("dice")->clientID, "Dice Skin 1 Midnight");

    game.Shutdown();
    game.Boot();
    // The instance is fetched again, since the pointer from before the restart must not be used.
    EXPECT_TRUE(InventoryItemThemeManager::Instance()->IsItemEquipped("Dice Skin 1 Midnight", "dice"));

    // A damaged record reads as no choices.
    Core::Utils::SaveDataManager::SetString(InventoryItemThemeManager::SAVE_KEY, "{\"m_currentTheme\": [");
    // Shutdown must not write the choices again, or the damaged text would be gone before Boot
    // reads it.
    game.Shutdown();
    game.Boot();
    EXPECT_EQ(InventoryItemThemeManager::Instance()->GetCurrentlyEquippeditemFromCatagory("dice")->clientID,
              "Dice Skin 0 Classic");
}

TEST(InventoryItemThemeManagerTest, TheStoredRecordKeepsItsSpelling) {
    // The keys are part of the saved format, "catagory" included. Changing the spelling would lose
    // the choices players have already stored.
    const std::string json = InventoryItemThemeManager::ToJson({{"dice", "a"}, {"board", "b"}});
    EXPECT_NE(json.find("\"m_currentTheme\""), std::string::npos);
    EXPECT_NE(json.find("\"catagory\""), std::string::npos);
    const auto back = InventoryItemThemeManager::FromJson(json);
    // Entries come back in the order they were written, so index 1 is the board.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].catagory, "board");
    EXPECT_EQ(back[1].itemID, "b");
}

} // namespace
