/*
 * Sends one ad impression report: the options write their three values into the request arguments,
 * and the shared helper queues the POST.
 */
#include "backend/requests/AdRequests.h"

#include "backend/requests/RequestFunction.h"

namespace TarvoRequests {

AdRequests::MopubILDROptions::MopubILDROptions(std::string vendorID, std::string impressionData,
                                               std::int64_t deviceTime)
    : m_vendorID(std::move(vendorID)), m_impressionData(std::move(impressionData)), m_deviceTime(deviceTime) {
}

// The base call keeps whatever arguments BaseOptions adds; without it the report would lose them.
void AdRequests::MopubILDROptions::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    args.Set("vendor_id", m_vendorID);
    // Passed on as one string; it isn't parsed here.
    args.Set("ildr_response", m_impressionData);
    args.Set("device_time_ms", m_deviceTime);
}

std::string AdRequests::MopubILRD(const MopubILDROptions& options, Tarvo::ErrorCallback errorCallback,
                                  Tarvo::HandlerCallback successCallback) {
    auto request = NewRequest("POST", MOPUB_IMPRESSIONS_ENDPOINT);
    request->cacheToDisk = false;
    // The caller can't supply a cache callback, so null takes its place.
    return QueueWithOptions(request, options, std::move(errorCallback), std::move(successCallback), nullptr);
}

} // namespace TarvoRequests
