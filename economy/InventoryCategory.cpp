/*
 * Binds a category's back-end fields to members, adding to the base document's mappings.
 */
#include "economy/InventoryCategory.h"

namespace TarvoObjects {

void InventoryCategory::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"name", &InventoryCategory::name},
        {"code", &InventoryCategory::code},
    });
}

} // namespace TarvoObjects
