#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// A shop category that products point to by its object id.
class ProductCategory : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerString name;
    Tarvo::ServerString code;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
