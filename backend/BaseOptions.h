#pragma once

#include "backend/JsonTable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace TarvoRequests {

// What a request function takes: the common query arguments, the cache time-out and the group.
class BaseOptions {
public:
    virtual ~BaseOptions() = default;

    int limit = 1000;
    int hitsSize = -1;
    int orderSize = -1;
    std::optional<std::string> sortBy = std::string("new");
    std::optional<std::string> filterBy;
    std::optional<std::string> queryText;
    int cacheTimeOut = 0;
    std::optional<std::string> requestGroupId;
    bool ditchRequestIfCanceled = false;

    virtual void UpdateArgs(JsonTable& args) const;
};

} // namespace TarvoRequests
