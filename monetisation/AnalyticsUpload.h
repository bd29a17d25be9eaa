#pragma once

#include "backend/JsonList.h"

#include <functional>

namespace Core::Analytics {

// How a batch of event records reaches the back end: the client's analytics upload, without callbacks
// and with the force flag off. A test may install another sender.
class AnalyticsUpload {
public:
    using Sender = std::function<void(JsonList events)>;

    static void Send(JsonList events);
    // Returns the sender it replaces; an empty one restores the default.
    static Sender SetSender(Sender sender);
    // The request the default sender queues (tests compare restored queue items against it).
    static constexpr const char* ENDPOINT = "analytics_events";

    AnalyticsUpload() = delete;
};

} // namespace Core::Analytics
