/*
 * Reads one item code's quantity from an inventory's balances, with a lookup that adds no entry
 * for an unknown code.
 */
#include "economy/InventoryExtensions.h"

namespace TarvoObjects {

int InventoryExtensions::GetInventoryItemBalance(const Inventory& inventory, const std::string& code) {
    if (!inventory.balances) {
        return 0;
    }
    const auto found = inventory.balances->find(code);
    return found != inventory.balances->end() ? found->second : 0;
}

} // namespace TarvoObjects
