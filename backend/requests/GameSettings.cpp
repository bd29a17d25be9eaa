/*
 * Fetches the settings document with a GET and marks it for the disk cache under one fixed id.
 */
#include "backend/requests/GameSettings.h"

#include "backend/requests/RequestFunction.h"

namespace TarvoRequests {

std::string GameSettings::RequestGameSettings(const BaseOptions& options, Tarvo::ErrorCallback errorCallback,
                                              Tarvo::HandlerCallback successCallback,
                                              Tarvo::HandlerCallback cacheCallback) {
    auto request = NewRequest("GET", ENDPOINT);
    request->cacheToDisk = true;
    // The id goes in as a one-element list and must be set before the request is queued.
    request->cacheObjectIDs = std::vector<std::string>{SETTINGS_ID};
    return QueueWithOptions(request, options, std::move(errorCallback), std::move(successCallback),
                            std::move(cacheCallback));
}

} // namespace TarvoRequests
