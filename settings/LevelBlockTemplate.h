#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace DorixServerObjects {

// What a special cell does.
class LevelBlockTemplate : public Tarvo::ServerObjectDocument {
public:
    // "blocker", "re_roll", "shifter", "death" or "warp"; anything else is a cell without effect.
    Tarvo::ServerString effect;
    // For a shifter: "up", "down", "left" or "right".
    Tarvo::ServerString direction;
    // For a blocker: its value.
    std::int32_t value = 0;

protected:
    void AddMappings() override;
};

} // namespace DorixServerObjects
