#pragma once

#include "backend/ServerObjectDocument.h"
#include "economy/PurchaseRule.h"

#include <cstdint>

namespace TarvoObjects {

// A currency of the bank; the game has one, "coin".
class Currency : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerArray<Tarvo::ServerRecord<PurchaseRule>> purchaseRules;
    Tarvo::ServerString name;
    Tarvo::ServerString plural;
    Tarvo::ServerString code;
    std::int32_t giftedAtRegistration = 0;
    Tarvo::ServerString imageUrl;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
