/*
 * Fetches palettes with a GET that is kept on disk and carries the caller's cache searches. It
 * sits in another namespace than the request helpers, so they are called with their namespace.
 */
#include "backend/requests/PaletteRequest.h"

#include "backend/requests/RequestFunction.h"

namespace PellwickRequest {

std::string PaletteRequest::GetPalettes(const TarvoRequests::BaseOptions& options,
                                        Tarvo::CacheSearchCriteria cacheSearch,
                                        std::vector<Tarvo::CacheSearchCriteria> helperCacheSearch,
                                        Tarvo::ErrorCallback errorCallback,
                                        Tarvo::HandlerCallback successCallback,
                                        Tarvo::HandlerCallback cacheCallback) {
    auto request = TarvoRequests::NewRequest("GET", ENDPOINT);
    request->cacheToDisk = true;
    // Both searches are taken by value and moved into the request; this has to happen before
    // queueing, so that the server receives them with it.
    request->hitCacheSearch = std::move(cacheSearch);
    request->helperCacheSearch = std::move(helperCacheSearch);
    return TarvoRequests::QueueWithOptions(request, options, std::move(errorCallback),
                                           std::move(successCallback), std::move(cacheCallback));
}

} // namespace PellwickRequest
