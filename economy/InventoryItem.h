#pragma once

#include "backend/ServerObjectDocument.h"
#include "economy/PurchaseRule.h"

#include <cstdint>

namespace TarvoObjects {

// An item a player can own; the item catalogue maps items by code.
class InventoryItem : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerString name;
    Tarvo::ServerString description;
    bool consumable = false;
    // Object id of an InventoryCategory.
    Tarvo::ServerString categoryID;
    // Object id of an InventoryGroup.
    Tarvo::ServerString groupId;
    Tarvo::ServerString imageURL;
    Tarvo::ServerString code;
    Tarvo::ServerString clientID;
    std::int32_t maxQuantity = 0;
    Tarvo::ServerArray<Tarvo::ServerRecord<PurchaseRule>> purchaseRules;
    // Object id of an ItemRarity.
    Tarvo::ServerString itemRarityID;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
