#pragma once

#include "backend/ServerObjectBase.h"

#include <cstdint>

namespace DorixServerObjects {

// Replay recording of a game.
class EveryplaySettings : public Tarvo::ServerObjectBase {
public:
    bool enabled = true;
    // Seconds before the replay button is removed.
    float removeReplayButtonTime = 5.0f;
    // Seconds recorded after the end of a game.
    float videoFinishAdditionalTime = 0.2f;
    std::int32_t memoryThresholdForIOSEnable = 0;
    // Recording only on devices with more memory than this.
    std::int32_t memoryThresholdForAndroidEnable = 0;

protected:
    void AddMappings() override;
};

} // namespace DorixServerObjects
