#pragma once

#include <string>

// The client side of one cosmetic inventory item, authored with the game.
struct InventoryItemAccessor {
    // The catalogue item's client id.
    std::string clientID;
    std::string category;
    std::string localisationKey;
    std::string categoryLocalisationKey;
    std::string description;
    std::string displayImage;
    // Every player has it; it shows as equipped while its category has no recorded choice.
    bool isDefault = false;
};
