#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// Which product yields an item or a currency, and how much of it. Nested in items and currencies, so
// it maps none of the document keys.
class PurchaseRule : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerString productCode;
    std::int32_t multiplier = 0;
    std::int32_t quantity = 0;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
