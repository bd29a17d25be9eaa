#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace DorixServerObjects {

// A friend's place on the adventure map. Its map holds these two keys only, not the document keys.
class PlayerAdventureProgress : public Tarvo::ServerObjectDocument {
public:
    std::int32_t currentLevel = 0;
    Tarvo::ServerString facebookId;

protected:
    void AddMappings() override;
};

} // namespace DorixServerObjects
