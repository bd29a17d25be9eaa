#include "tools/dorix-shot/ShopShots.h"

#include "economy/InventoryItemThemeManager.h"
#include "economy/ThemeManager.h"
#include "tools/dorix-shot/GameplayShots.h"

#include <string>

namespace {

// The board as a player wearing a skin and a board item sees it.
std::function<void()> Wear(std::string skin, std::string boardItem) {
    return [skin, boardItem] {
        ThemeManager* themes = ThemeManager::Instance();
        if (const auto found = themes->GetDiceSkinFromID(skin)) {
            themes->SetCurrentDiceSkin(*found);
        }
        InventoryItemThemeManager::Instance()->EquipItem(boardItem, ThemeManager::BOARD_CATEGORY);
    };
}

} // namespace

void ShopShots::Register() {
    GameplayShots::RegisterPlaying(BOARD_THEME_SUNSET, Wear("Dice Skin 4 Candy", "inventory_board_sunset"));
    GameplayShots::RegisterPlaying(BOARD_THEME_CANDY, Wear("Dice Skin 7 Numerical", "inventory_board_candy"));
}
