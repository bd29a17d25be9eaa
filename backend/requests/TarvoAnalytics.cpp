/*
 * Uploads a batch of analytics events with a POST; the options write the events and an optional
 * flag into the arguments, and the shared helper queues the request.
 */
#include "backend/requests/TarvoAnalytics.h"

#include "backend/requests/RequestFunction.h"

namespace TarvoRequests {

TarvoAnalytics::AnalyticsOptions::AnalyticsOptions(JsonList events, bool forceRecordAnalytics)
    : m_events(std::move(events)), m_forceRecordAnalytics(forceRecordAnalytics) {}

void TarvoAnalytics::AnalyticsOptions::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    // Passed without a move, since the method is const. The key is set even when the batch is
    // empty.
    args.Set("events", m_events);
    // Present only when set: the back end reads any value as "force".
    if (m_forceRecordAnalytics) {
        args.Set("force_record_analytics", true);
    }
}

std::string TarvoAnalytics::Send(const AnalyticsOptions& requestOptions, Tarvo::ErrorCallback errorCallback,
                                 Tarvo::HandlerCallback successCallback) {
    auto request = NewRequest("POST", ENDPOINT);
    // Both flags must be set before the request is queued.
    request->retryRequestFromDisk = true;
    request->ignoreFrozenRequestsFlag = true;
    // Send offers no cache callback, so null is passed.
    return QueueWithOptions(request, requestOptions, std::move(errorCallback), std::move(successCallback),
                            nullptr);
}

} // namespace TarvoRequests
