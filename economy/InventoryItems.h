#pragma once

namespace Tarvo::Market {

// The item ids the market's generic code names; the game's table derives from it.
class InventoryItems {
public:
    virtual ~InventoryItems() = default;
};

} // namespace Tarvo::Market
