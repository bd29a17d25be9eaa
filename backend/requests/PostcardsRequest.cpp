/*
 * Fetches postcards with a GET that is marked for the disk cache and carries one cache search from
 * the caller.
 */
#include "backend/requests/PostcardsRequest.h"

#include "backend/requests/RequestFunction.h"

namespace TarvoRequests {

std::string PostcardsRequest::GetPostcards(const BaseOptions& options, Tarvo::CacheSearchCriteria cacheSearch,
                                           Tarvo::ErrorCallback errorCallback,
                                           Tarvo::HandlerCallback successCallback,
                                           Tarvo::HandlerCallback cacheCallback) {
    auto request = NewRequest("GET", ENDPOINT);
    request->cacheToDisk = true;
    // Set before queueing, as the helper takes no search argument of its own; the helper searches
    // of the request keep their default.
    request->hitCacheSearch = std::move(cacheSearch);
    return QueueWithOptions(request, options, std::move(errorCallback), std::move(successCallback),
                            std::move(cacheCallback));
}

} // namespace TarvoRequests
