/*
 * A plain data holder whose strings and score are reached by server key through AddMappings; the
 * score starts at 0.
 */
#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// One leaderboard entry.
class HighScoreObject : public Tarvo::ServerObjectDocument {
public:
    Tarvo::ServerString facebookId;
    Tarvo::ServerString gameId;
    Tarvo::ServerString playerId;
    Tarvo::ServerString code;
    std::int32_t score = 0;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
