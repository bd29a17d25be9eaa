/*
 * Declares the postcard request.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/CacheSearchCriteria.h"
#include "backend/QueueItem.h"

#include <string>

namespace TarvoRequests {

class PostcardsRequest {
public:
    static constexpr const char* ENDPOINT = "/postcards";

    // The cache search is required and taken by value, so a caller that no longer needs it can
    // move it in.
    static std::string GetPostcards(const BaseOptions& options, Tarvo::CacheSearchCriteria cacheSearch,
                                    Tarvo::ErrorCallback errorCallback,
                                    Tarvo::HandlerCallback successCallback,
                                    Tarvo::HandlerCallback cacheCallback);

    PostcardsRequest() = delete;
};

} // namespace TarvoRequests
