/*
 * Turns a set of options into one GET request for the product endpoint and queues it on the shared
 * server object, returning the string the queue gives back.
 */
#include "economy/ProductRequests.h"

#include "backend/Request.h"
#include "backend/Server.h"
#include "economy/Economy.h"
#include "economy/Product.h"
#include "economy/ProductCategory.h"

#include <vector>

namespace TarvoRequests {

std::string ProductRequests::GetProducts(const GetProductsOptions& options,
                                         Tarvo::ErrorCallback errorCallback,
                                         Tarvo::HandlerCallback successCallback,
                                         Tarvo::HandlerCallback cacheCallback) {
    auto request = std::make_shared<Tarvo::Request>();
    request->method = "GET";
    request->endpoint = Economy::PRODUCTS_ENDPOINT;
    request->cacheToDisk = true;
    options.UpdateArgs(request->requestData.args);
    // Products are the main cache search; the categories go in a separate list, which has room for
    // further helper types.
    request->hitCacheSearch = Tarvo::CacheSearchCriteria::Of<TarvoObjects::Product>();
    request->helperCacheSearch = std::vector{Tarvo::CacheSearchCriteria::Of<TarvoObjects::ProductCategory>()};
    // The group id and the cache time travel beside the request, not inside it. The callbacks are
    // moved and must not be used after this.
    return Tarvo::Server::Instance()->QueueRequest(request, options.requestGroupId, std::move(errorCallback),
                                                   std::move(successCallback), std::move(cacheCallback),
                                                   options.cacheTimeOut);
}

} // namespace TarvoRequests
