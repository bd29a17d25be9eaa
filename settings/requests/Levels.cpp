/*
 * Queues the reads of the adventure levels and of the level templates. Both are GET requests
 * marked for the disk cache and carry the caller's search criteria for finding a cached answer.
 * They part at the end: levels go through QueueWithOptions with the caller's options, templates
 * straight to the server's queue.
 */
#include "settings/requests/Levels.h"

#include "backend/requests/RequestFunction.h"
#include "settings/DorixServer.h"

namespace DorixRequests {

std::string Levels::RequestLevels(const TarvoRequests::BaseOptions& options,
                                  Tarvo::CacheSearchCriteria cacheSearch, Tarvo::ErrorCallback errorCallback,
                                  Tarvo::HandlerCallback successCallback,
                                  Tarvo::HandlerCallback cacheCallback) {
    auto request = TarvoRequests::NewRequest("GET", LEVELS_ENDPOINT);
    request->cacheToDisk = true;
    // The criteria are moved into the request, so cacheSearch must not be read after this line.
    request->hitCacheSearch = std::move(cacheSearch);
    return TarvoRequests::QueueWithOptions(request, options, std::move(errorCallback),
                                           std::move(successCallback), std::move(cacheCallback),
                                           DorixServer::Instance());
}

std::string Levels::RequestLevelTemplates(Tarvo::CacheSearchCriteria cacheSearch,
                                          Tarvo::ErrorCallback errorCallback,
                                          Tarvo::HandlerCallback successCallback,
                                          Tarvo::HandlerCallback cacheCallback) {
    auto request = TarvoRequests::NewRequest("GET", TEMPLATES_ENDPOINT);
    request->cacheToDisk = true;
    request->hitCacheSearch = std::move(cacheSearch);
    // This flag keeps the request from being sent; RequestLevels leaves it unset.
    request->onlyUseCache = true;
    // There are no caller options to hand to QueueWithOptions here, so the remaining queue
    // arguments are fixed values.
    return DorixServer::Instance()->QueueRequest(request, std::string(), std::move(errorCallback),
                                                 std::move(successCallback), std::move(cacheCallback), 0,
                                                 nullptr, -1.f);
}

} // namespace DorixRequests
