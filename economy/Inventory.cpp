/*
 * Binds the back end's inventory fields to members, adding to the base document's mappings.
 */
#include "economy/Inventory.h"

namespace TarvoObjects {

void Inventory::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"player_id", &Inventory::playerID},
        {"balances", &Inventory::balances},
    });
}

} // namespace TarvoObjects
