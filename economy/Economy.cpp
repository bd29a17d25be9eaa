/*
 * Turns each economy call into a request and hands it to the server's queue. Every function
 * follows the same path: MakeRequest fills in the common fields, the function adds its cache
 * searches or purchase details, and Queue passes the request on with the callbacks and the
 * caller's group id and cache timeout. The results come back through the callbacks; the returned
 * string is what QueueRequest gives. Nothing is kept here between calls.
 */
#include "economy/Economy.h"

#include "backend/Request.h"
#include "backend/Server.h"
#include "economy/Bank.h"
#include "economy/Currency.h"
#include "economy/Inventory.h"
#include "economy/InventoryCategory.h"
#include "economy/InventoryGroup.h"
#include "economy/InventoryItem.h"
#include "economy/ItemRarity.h"
#include "economy/Product.h"

#include <utility>
#include <vector>

namespace TarvoRequests {

namespace {
// The two flags sit side by side and are both bool, so swapping them at a call still compiles:
// cacheToDisk comes first, sentWhileFrozen second. The bank, the inventory and the purchase pass
// true for the second; the item, currency and product lists pass false.
std::shared_ptr<Tarvo::Request> MakeRequest(const char* method, const char* endpoint, bool cacheToDisk,
                                            bool sentWhileFrozen, const BaseOptions& options) {
    auto request = std::make_shared<Tarvo::Request>();
    request->method = method;
    request->endpoint = endpoint;
    request->cacheToDisk = cacheToDisk;
    request->ignoreFrozenRequestsFlag = sentWhileFrozen;
    // The options write their arguments straight into the new request; the group id and the cache
    // timeout are read later, in Queue.
    options.UpdateArgs(request->requestData.args);
    return request;
}

// Takes over the request and the callbacks by moving them, so callers must finish setting up the
// request before this call.
std::string Queue(std::shared_ptr<Tarvo::Request> request, const BaseOptions& options,
                  Tarvo::ErrorCallback errorCallback, Tarvo::HandlerCallback successCallback,
                  Tarvo::HandlerCallback cacheCallback) {
    return Tarvo::Server::Instance()->QueueRequest(std::move(request), options.requestGroupId,
                                                   std::move(errorCallback), std::move(successCallback),
                                                   std::move(cacheCallback), options.cacheTimeOut);
}
} // namespace

std::string Economy::GetBank(const EconomyOptions& options, Tarvo::ErrorCallback errorCallback,
                             Tarvo::HandlerCallback successCallback, Tarvo::HandlerCallback cacheCallback) {
    auto request = MakeRequest("GET", BANK_ENDPOINT, true, true, options);
    // The type named here must be the one this endpoint is cached as, because the search is made
    // by type.
    request->hitCacheSearch = Tarvo::CacheSearchCriteria::Of<TarvoObjects::Bank>();
    // The helper search names the same type as the hit search, as in GetInventory.
    request->helperCacheSearch = std::vector{Tarvo::CacheSearchCriteria::Of<TarvoObjects::Bank>()};
    return Queue(std::move(request), options, std::move(errorCallback), std::move(successCallback),
                 std::move(cacheCallback));
}

// The one request here whose helper searches name other types: the groups, categories and rarities
// besides the items themselves.
std::string Economy::GetInventoryItems(const EconomyOptions& options, Tarvo::ErrorCallback errorCallback,
                                       Tarvo::HandlerCallback successCallback,
                                       Tarvo::HandlerCallback cacheCallback) {
    auto request = MakeRequest("GET", INVENTORY_ITEMS_ENDPOINT, true, false, options);
    request->hitCacheSearch = Tarvo::CacheSearchCriteria::Of<TarvoObjects::InventoryItem>();
    request->helperCacheSearch =
        std::vector{Tarvo::CacheSearchCriteria::Of<TarvoObjects::InventoryGroup>(),
                    Tarvo::CacheSearchCriteria::Of<TarvoObjects::InventoryCategory>(),
                    Tarvo::CacheSearchCriteria::Of<TarvoObjects::ItemRarity>()};
    return Queue(std::move(request), options, std::move(errorCallback), std::move(successCallback),
                 std::move(cacheCallback));
}

// Set up like GetBank, with Inventory in both searches; it concerns a different type and endpoint
// from GetInventoryItems.
std::string Economy::GetInventory(const EconomyOptions& options, Tarvo::ErrorCallback errorCallback,
                                  Tarvo::HandlerCallback successCallback,
                                  Tarvo::HandlerCallback cacheCallback) {
    auto request = MakeRequest("GET", INVENTORY_ENDPOINT, true, true, options);
    request->hitCacheSearch = Tarvo::CacheSearchCriteria::Of<TarvoObjects::Inventory>();
    request->helperCacheSearch = std::vector{Tarvo::CacheSearchCriteria::Of<TarvoObjects::Inventory>()};
    return Queue(std::move(request), options, std::move(errorCallback), std::move(successCallback),
                 std::move(cacheCallback));
}

// Has a hit search but no helper search, so helperCacheSearch keeps its default.
std::string Economy::GetCurrencies(const EconomyOptions& options, Tarvo::ErrorCallback errorCallback,
                                   Tarvo::HandlerCallback successCallback,
                                   Tarvo::HandlerCallback cacheCallback) {
    auto request = MakeRequest("GET", CURRENCIES_ENDPOINT, true, false, options);
    request->hitCacheSearch = Tarvo::CacheSearchCriteria::Of<TarvoObjects::Currency>();
    return Queue(std::move(request), options, std::move(errorCallback), std::move(successCallback),
                 std::move(cacheCallback));
}

// Reads from the endpoint that RequestPurchase posts to; the method, the object and the action
// tell the two apart.
std::string Economy::GetProducts(const EconomyOptions& options, Tarvo::ErrorCallback errorCallback,
                                 Tarvo::HandlerCallback successCallback,
                                 Tarvo::HandlerCallback cacheCallback) {
    auto request = MakeRequest("GET", PRODUCTS_ENDPOINT, true, false, options);
    request->hitCacheSearch = Tarvo::CacheSearchCriteria::Of<TarvoObjects::Product>();
    return Queue(std::move(request), options, std::move(errorCallback), std::move(successCallback),
                 std::move(cacheCallback));
}

// The only POST here and the only request not cached to disk. It sets no cache searches, since it
// asks for a change rather than for stored data.
std::string Economy::RequestPurchase(const std::string& productCode, const EconomyOptions& options,
                                     Tarvo::ErrorCallback errorCallback,
                                     Tarvo::HandlerCallback successCallback) {
    auto request = MakeRequest("POST", PRODUCTS_ENDPOINT, false, true, options);
    // The product code goes in uriObject and the verb in action, apart from the arguments that the
    // options filled in.
    request->uriObject = productCode;
    request->action = PURCHASE_ACTION;
    // The null stands for the cache callback, which a purchase doesn't offer to its callers. The
    // cache timeout from the options is still passed on.
    return Queue(std::move(request), options, std::move(errorCallback), std::move(successCallback), nullptr);
}

} // namespace TarvoRequests
