/*
 * Posts a piece of log text with its category; the options fill the arguments and the shared
 * helper queues the request.
 */
#include "backend/requests/Debug.h"

#include "backend/requests/RequestFunction.h"

namespace TarvoRequests {

Debug::DebugDumpOptions::DebugDumpOptions(std::string logText, std::string logCategory)
    : m_logText(std::move(logText)), m_logCategory(std::move(logCategory)) {}

// Runs the base version first, so that the shared arguments go out along with the two log fields.
// Both strings are set even when empty.
void Debug::DebugDumpOptions::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    args.Set("log_text", m_logText);
    args.Set("log_category", m_logCategory);
}

std::string Debug::DebugDump(const DebugDumpOptions& options, Tarvo::ErrorCallback errorCallback,
                             Tarvo::HandlerCallback successCallback, Tarvo::HandlerCallback cacheCallback) {
    auto request = NewRequest("POST", ENDPOINT);
    // Turns the disk cache off for this upload.
    request->cacheToDisk = false;
    return QueueWithOptions(request, options, std::move(errorCallback), std::move(successCallback),
                            std::move(cacheCallback));
}

} // namespace TarvoRequests
