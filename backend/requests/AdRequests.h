/*
 * Declares the call that reports an ad impression and the options that carry its data, which reach
 * the request through UpdateArgs.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"

#include <cstdint>
#include <string>

namespace TarvoRequests {

// Ad impression reports.
class AdRequests {
public:
    static constexpr const char* MOPUB_IMPRESSIONS_ENDPOINT = "mopub-impressions";

    class MopubILDROptions : public BaseOptions {
    public:
        MopubILDROptions(std::string vendorID, std::string impressionData, std::int64_t deviceTime);
        void UpdateArgs(JsonTable& args) const override;

        // Sent as "vendor_id".
        std::string m_vendorID;
        std::string m_impressionData;
        // Milliseconds, as the "device_time_ms" key says; 64 bits, because epoch milliseconds
        // don't fit in 32.
        std::int64_t m_deviceTime = 0;
    };

    static std::string MopubILRD(const MopubILDROptions& options, Tarvo::ErrorCallback errorCallback,
                                 Tarvo::HandlerCallback successCallback);

    AdRequests() = delete;
};

} // namespace TarvoRequests
