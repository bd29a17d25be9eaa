#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// The back end's answer to a batch of ledger changes: the index up to which it has applied them.
class MutationHistoryData : public Tarvo::ServerObjectDocument {
public:
    std::int32_t currentMutationIndex = 0;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
