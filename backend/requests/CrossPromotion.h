/*
 * Declares a single static call that takes plain BaseOptions, since the request has no arguments
 * of its own.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"

#include <string>

namespace TarvoRequests {

// The cross-promotion list.
class CrossPromotion {
public:
    static constexpr const char* ENDPOINT = "cross-promotion";

    static std::string RequestCrossPromotion(const BaseOptions& options, Tarvo::ErrorCallback errorCallback,
                                             Tarvo::HandlerCallback successCallback,
                                             Tarvo::HandlerCallback cacheCallback);

    // The class only groups static members, so no object of it can be made.
    CrossPromotion() = delete;
};

} // namespace TarvoRequests
