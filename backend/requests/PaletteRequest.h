/*
 * Declares the palette request, which takes one main cache search and a list of helper searches
 * besides the usual options and callbacks.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/CacheSearchCriteria.h"
#include "backend/QueueItem.h"

#include <string>
#include <vector>

namespace PellwickRequest {

// Colour palettes; no feature of the game uses them.
class PaletteRequest {
public:
    static constexpr const char* ENDPOINT = "palettes";

    // The helper list has no default value; pass an empty vector when there are none.
    static std::string GetPalettes(const TarvoRequests::BaseOptions& options,
                                   Tarvo::CacheSearchCriteria cacheSearch,
                                   std::vector<Tarvo::CacheSearchCriteria> helperCacheSearch,
                                   Tarvo::ErrorCallback errorCallback, Tarvo::HandlerCallback successCallback,
                                   Tarvo::HandlerCallback cacheCallback);

    PaletteRequest() = delete;
};

} // namespace PellwickRequest
