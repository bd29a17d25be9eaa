#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace DorixServerObjects {

// The seasonal two-team competition.
class Competition : public Tarvo::ServerObjectDocument {
public:
    class Team : public Tarvo::ServerObjectBase {
    public:
        Tarvo::ServerString objectType;
        // The id the player's chosen team is stored and sent by.
        Tarvo::ServerString teamID;
        Tarvo::ServerString teamName;
        std::int32_t score = 0;

    protected:
        void AddMappings() override;
    };

    // Greater than 0 once the competition has started.
    std::int64_t start = 0;
    std::int64_t end = 0;
    // In server order; the game uses exactly two.
    Tarvo::ServerArray<Tarvo::ServerRecord<Team>> teams;
    // 0 once it is over.
    std::int64_t msRemaining = 0;
    // The campaign id the start screen looks for.
    Tarvo::ServerString clientID;

protected:
    void AddMappings() override;
};

} // namespace DorixServerObjects
