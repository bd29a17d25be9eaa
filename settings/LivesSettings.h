#pragma once

#include "backend/ServerObjectBase.h"

#include <cstdint>

namespace DorixServerObjects {

// Lives and the lives difficulty; lives apply to adventure levels only.
class LivesSettings : public Tarvo::ServerObjectBase {
public:
    class LifePack : public Tarvo::ServerObjectBase {
    public:
        bool enabled = false;
        std::int32_t lives = 0;

    protected:
        void AddMappings() override;
    };

    bool enabled = false;
    // The out-of-lives popup offers a rewarded video.
    bool videoForLivesEnabled = false;
    Tarvo::ServerRecord<LifePack> lifePack1;
    Tarvo::ServerRecord<LifePack> lifePack2;
    Tarvo::ServerRecord<LifePack> lifePack3;
    // Time to regain one life.
    std::int64_t replenishTime = 0;
    std::int32_t maxReplenishLives = 0;
    std::int32_t startingLives = 0;
    // Bound of the lives difficulty in both directions.
    std::int32_t difficultyCap = 0;
    // Difficulty factors on the L-shaped group, the value six and the blank die.
    float difficultyMultiplierL = 0.0f;
    float difficultyMultiplierSix = 0.0f;
    float difficultyMultiplierZero = 0.0f;

protected:
    void AddMappings() override;
};

} // namespace DorixServerObjects
