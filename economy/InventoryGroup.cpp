/*
 * Binds a group's back-end fields to members on top of the base document's mappings; consumable is
 * left out and keeps its default.
 */
#include "economy/InventoryGroup.h"

namespace TarvoObjects {

void InventoryGroup::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"name", &InventoryGroup::name},
        {"description", &InventoryGroup::description},
        {"code", &InventoryGroup::code},
        {"image_url", &InventoryGroup::imageURL},
    });
}

} // namespace TarvoObjects
