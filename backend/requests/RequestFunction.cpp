/*
 * Builds requests and queues them for the request functions: a caller makes one with NewRequest,
 * sets its flags, then passes it to QueueWithOptions.
 */
#include "backend/requests/RequestFunction.h"

#include "backend/Server.h"

namespace TarvoRequests {

// Fields other than the method and endpoint keep the defaults of Request.
std::shared_ptr<Tarvo::Request> NewRequest(const char* method, std::string endpoint) {
    auto request = std::make_shared<Tarvo::Request>();
    request->method = method;
    request->endpoint = std::move(endpoint);
    return request;
}

std::string QueueWithOptions(const std::shared_ptr<Tarvo::Request>& request, const BaseOptions& options,
                             Tarvo::ErrorCallback errorCallback, Tarvo::HandlerCallback successCallback,
                             Tarvo::HandlerCallback cacheCallback, Tarvo::Server* server) {
    // The virtual call picks the override of the real options type; it must run before queueing,
    // so that the arguments are complete. The request must not be null.
    options.UpdateArgs(request->requestData.args);
    // The shared instance is looked up only when the caller gives no server.
    if (server == nullptr) {
        server = Tarvo::Server::Instance();
    }
    return server->QueueRequest(request, options.requestGroupId, std::move(errorCallback),
                                std::move(successCallback), std::move(cacheCallback), options.cacheTimeOut,
                                nullptr, -1.f);
}

} // namespace TarvoRequests
