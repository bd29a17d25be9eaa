/*
 * Declares the quest request and its options type.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/CacheSearchCriteria.h"
#include "backend/QueueItem.h"

#include <string>
#include <vector>

namespace TarvoRequests {

class Quests {
public:
    static constexpr const char* ENDPOINT = "quests";

    // Adds nothing to BaseOptions, so its arguments are those of the base class. Being a type of
    // its own, it keeps a plain BaseOptions from being passed to GetQuests.
    class QuestsOptions : public BaseOptions {};

    static std::string GetQuests(const QuestsOptions& options, Tarvo::CacheSearchCriteria cacheSearch,
                                 std::vector<Tarvo::CacheSearchCriteria> helperCacheSearch,
                                 Tarvo::ErrorCallback errorCallback, Tarvo::HandlerCallback successCallback,
                                 Tarvo::HandlerCallback cacheCallback);

    Quests() = delete;
};

} // namespace TarvoRequests
