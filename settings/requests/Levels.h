#pragma once

#include "backend/BaseOptions.h"
#include "backend/CacheSearchCriteria.h"
#include "backend/QueueItem.h"

#include <string>

namespace DorixRequests {

// The adventure catalogue and its special-cell templates.
class Levels {
public:
    static constexpr const char* LEVELS_ENDPOINT = "/dorix/levels-new";
    static constexpr const char* TEMPLATES_ENDPOINT = "/dorix/level-templates";

    static std::string RequestLevels(const TarvoRequests::BaseOptions& options,
                                     Tarvo::CacheSearchCriteria cacheSearch,
                                     Tarvo::ErrorCallback errorCallback,
                                     Tarvo::HandlerCallback successCallback,
                                     Tarvo::HandlerCallback cacheCallback);
    // Answered from the cache only and never sent: the templates ship with the game's cache.
    static std::string RequestLevelTemplates(Tarvo::CacheSearchCriteria cacheSearch,
                                             Tarvo::ErrorCallback errorCallback,
                                             Tarvo::HandlerCallback successCallback,
                                             Tarvo::HandlerCallback cacheCallback);

    Levels() = delete;
};

} // namespace DorixRequests
