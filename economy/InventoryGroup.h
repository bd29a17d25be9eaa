#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// A group of inventory items.
class InventoryGroup : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerString name;
    Tarvo::ServerString description;
    // Not sent by the back end; groups are never consumable.
    bool consumable = false;
    Tarvo::ServerString code;
    Tarvo::ServerString imageURL;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
