#pragma once

#include "backend/CacheSearchCriteria.h"
#include "backend/JsonTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tarvo {

// The signed part of a request: its arguments, when it was made and the URI of the current send.
class RequestData {
public:
    RequestData();

    JsonTable args;
    std::int64_t time = 0;
    std::string uri;

    JsonTable GenerateHashTable() const;
    // The JSON text that is signed and sent as "request_data".
    std::string GetJson() const;
    void FromHashtable(const JsonTable& table);
};

// One back-end request as a request function describes it. Building one reads the client: its
// clock offset and whether a player id exists (creating the client on first use).
class Request {
public:
    Request();

    std::string method = "GET";
    std::optional<std::string> endpoint;
    std::optional<std::string> uriObject;
    std::optional<std::string> action;
    std::optional<std::string> requestHash;
    std::int64_t utcOffset = 0;
    RequestData requestData;
    std::optional<JsonTable> unAuthPayload;
    std::optional<std::vector<std::string>> cacheObjectIDs;
    bool requireCacheDependencies = true;
    std::optional<CacheSearchCriteria> hitCacheSearch;
    std::optional<std::vector<CacheSearchCriteria>> helperCacheSearch;
    bool cacheToDisk = false;
    bool doHeadRequest = false;
    std::int64_t cachedTimestamp = 0;
    bool retryRequestFromDisk = false;
    bool onlyUseCache = false;
    bool ignoreFrozenRequestsFlag = false;
    // Sent only while this is the signed-in player: a request queued (or retried) across an account
    // swap would otherwise be signed as the other account. It ends with PLAYER_CHANGED instead.
    std::optional<std::string> onlyForPlayerId;
    // The request-data text requestHash signs; a different text is signed again.
    std::string signedText;

    // For requests read back from a cache file: the defaults without asking the client.
    struct Restored {};
    explicit Request(Restored);
};

} // namespace Tarvo
