/*
 * Fetches quests with a GET that is marked for the disk cache and carries both a main cache search
 * and helper searches.
 */
#include "backend/requests/Quests.h"

#include "backend/requests/RequestFunction.h"

namespace TarvoRequests {

std::string Quests::GetQuests(const QuestsOptions& options, Tarvo::CacheSearchCriteria cacheSearch,
                              std::vector<Tarvo::CacheSearchCriteria> helperCacheSearch,
                              Tarvo::ErrorCallback errorCallback, Tarvo::HandlerCallback successCallback,
                              Tarvo::HandlerCallback cacheCallback) {
    auto request = NewRequest("GET", ENDPOINT);
    request->cacheToDisk = true;
    request->hitCacheSearch = std::move(cacheSearch);
    // A separate field from the main search, so both have to be filled before the request is
    // queued.
    request->helperCacheSearch = std::move(helperCacheSearch);
    return QueueWithOptions(request, options, std::move(errorCallback), std::move(successCallback),
                            std::move(cacheCallback));
}

} // namespace TarvoRequests
