#pragma once

#include "economy/Inventory.h"

#include <string>

namespace TarvoObjects {

class InventoryExtensions {
public:
    // 0 when the inventory has no balances or none for the code.
    static int GetInventoryItemBalance(const Inventory& inventory, const std::string& code);

    InventoryExtensions() = delete;
};

} // namespace TarvoObjects
