#pragma once

#include "backend/BaseOptions.h"
#include "backend/JsonList.h"
#include "backend/QueueItem.h"

#include <string>

namespace TarvoRequests {

// The upload of a batch of analytics events.
class TarvoAnalytics {
public:
    static constexpr const char* ENDPOINT = "analytics_events";

    class AnalyticsOptions : public BaseOptions {
    public:
        AnalyticsOptions(JsonList events, bool forceRecordAnalytics);
        void UpdateArgs(JsonTable& args) const override;

        // Sent as the analytics subsystem built them.
        JsonList m_events;
        bool m_forceRecordAnalytics = false;
    };

    // Goes into the cache file while queued, so a batch survives a restart; sent while frozen.
    static std::string Send(const AnalyticsOptions& requestOptions, Tarvo::ErrorCallback errorCallback,
                            Tarvo::HandlerCallback successCallback);

    TarvoAnalytics() = delete;
};

} // namespace TarvoRequests
