#pragma once

#include "backend/ServerObjectDocument.h"

namespace TarvoObjects {

// One cross-promotion placement.
class CrossPromotionLocationInfo : public Tarvo::ServerObjectDocument {
public:
    // The placement name the game asks for.
    Tarvo::ServerString name;
    bool mute = false;
    bool showAds = false;
    // Restart at the first ad on every new day.
    bool dailyReset = false;
    // Integer pacing parameters, read with GetIntParam.
    Tarvo::ServerTable customSettings;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
