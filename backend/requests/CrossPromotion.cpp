/*
 * Fetches the cross-promotion list with a GET, marked for the disk cache before it is queued.
 */
#include "backend/requests/CrossPromotion.h"

#include "backend/requests/RequestFunction.h"

namespace TarvoRequests {

std::string CrossPromotion::RequestCrossPromotion(const BaseOptions& options,
                                                  Tarvo::ErrorCallback errorCallback,
                                                  Tarvo::HandlerCallback successCallback,
                                                  Tarvo::HandlerCallback cacheCallback) {
    auto request = NewRequest("GET", ENDPOINT);
    request->cacheToDisk = true;
    // The options add no fields of their own here; their arguments, group and cache time-out are
    // applied by QueueWithOptions.
    return QueueWithOptions(request, options, std::move(errorCallback), std::move(successCallback),
                            std::move(cacheCallback));
}

} // namespace TarvoRequests
