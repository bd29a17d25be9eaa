#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// How rare an item is; the weight is its draw weight among the experience rewards.
class ItemRarity : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerString name;
    Tarvo::ServerString description;
    Tarvo::ServerString code;
    float weight = 0.0f;
    std::int32_t payback = 0;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
