#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

// One local reminder of the settings document; carries the document keys too.
class PushNotificationInfo : public Tarvo::ServerObjectDocument {
public:
    // Delay from the moment the reminder is scheduled.
    std::int64_t timeInMilliSeconds = 0;
    // Text keys of the reminder's title and message.
    Tarvo::ServerString title;
    Tarvo::ServerString message;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
