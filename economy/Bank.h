#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// The currencies the back end holds for the player.
class Bank : public Tarvo::ServerObjectDocument {
public:
    // Currency code -> balance.
    Tarvo::ServerDictionary<std::int32_t> balances;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
