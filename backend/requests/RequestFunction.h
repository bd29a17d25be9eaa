#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"
#include "backend/Request.h"

#include <memory>
#include <string>

namespace Tarvo {
class Server;
}

namespace TarvoRequests {

// The common shape of a request function: a request with its method and endpoint...
std::shared_ptr<Tarvo::Request> NewRequest(const char* method, std::string endpoint);

// ...whose arguments the options fill, queued with the options' group and cache time-out, no
// dependant object and no response time-out, on that client (the generic accessor's when none).
// Returns the queue key.
std::string QueueWithOptions(const std::shared_ptr<Tarvo::Request>& request, const BaseOptions& options,
                             Tarvo::ErrorCallback errorCallback, Tarvo::HandlerCallback successCallback,
                             Tarvo::HandlerCallback cacheCallback, Tarvo::Server* server = nullptr);

} // namespace TarvoRequests
