#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// The items the back end holds for the player.
class Inventory : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerString playerID;
    // Item code -> quantity.
    Tarvo::ServerDictionary<std::int32_t> balances;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
