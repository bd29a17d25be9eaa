/*
 * Declares the request for upgrades, which takes plain BaseOptions and one cache search.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/CacheSearchCriteria.h"
#include "backend/QueueItem.h"

#include <string>

namespace TarvoRequests {

// Purchasable upgrades; no feature of the game uses them.
class Upgrades {
public:
    static constexpr const char* ENDPOINT = "upgrades";

    // The search is required and has no default. There is no list of helper searches here, unlike
    // in the palette and quest requests.
    static std::string GetUpgrades(const BaseOptions& options, Tarvo::CacheSearchCriteria cacheSearch,
                                   Tarvo::ErrorCallback errorCallback, Tarvo::HandlerCallback successCallback,
                                   Tarvo::HandlerCallback cacheCallback);

    Upgrades() = delete;
};

} // namespace TarvoRequests
