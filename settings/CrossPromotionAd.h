#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// One promotion of another game in a placement.
class CrossPromotionAd : public Tarvo::ServerObjectDocument {
public:
    // Object id of the placement it belongs to.
    Tarvo::ServerString locationId;
    Tarvo::ServerString name;
    std::int32_t adIndex = 0;
    Tarvo::ServerString videoUrl;
    // Repeats after the first play before the placement moves on; negative repeats for ever.
    std::int32_t loopCount = 0;
    // "empty" marks an empty slot.
    Tarvo::ServerString status;
    Tarvo::ServerString actionUrl;
    // Joined to the image host.
    Tarvo::ServerString backupImageUrl;
    // Display time of the still image or the empty slot.
    std::int64_t timer = 0;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
