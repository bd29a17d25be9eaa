#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// A category of inventory items.
class InventoryCategory : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerString name;
    Tarvo::ServerString code;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
