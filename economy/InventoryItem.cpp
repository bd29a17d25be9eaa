/*
 * Binds an item's catalogue fields to members on top of the base document's mappings. Category,
 * group and rarity arrive as object ids, which InventoryItemManager matches against the lists it
 * receives together with the items.
 */
#include "economy/InventoryItem.h"

namespace TarvoObjects {

void InventoryItem::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"name", &InventoryItem::name},
        {"description", &InventoryItem::description},
        {"consumable", &InventoryItem::consumable},
        {"item_category_id", &InventoryItem::categoryID},
        {"inventory_group_id", &InventoryItem::groupId},
        {"image_url", &InventoryItem::imageURL},
        {"code", &InventoryItem::code},
        {"client_id", &InventoryItem::clientID},
        {"max_quantity", &InventoryItem::maxQuantity},
        {"purchase_rules", &InventoryItem::purchaseRules},
        {"item_rarity_id", &InventoryItem::itemRarityID},
    });
}

} // namespace TarvoObjects
