/*
 * Implements the conversion of the request payload to and from JSON tables, the defaults a new
 * request takes from the client, and the queue item's creation time and active test.
 */
#include "backend/Request.h"

#include "backend/AuthDetails.h"
#include "backend/JSON.h"
#include "backend/QueueItem.h"
#include "backend/Server.h"
#include "core/Date.h"

namespace Tarvo {

RequestData::RequestData() : time(Core::Utils::Date::GetEpochTimeMills()) {}

JsonTable RequestData::GenerateHashTable() const {
    JsonTable table;
    table.Set("args", args);
    table.Set("time", time);
    table.Set("uri", uri);
    return table;
}

// A failed encoding gives an empty string.
std::string RequestData::GetJson() const {
    return JSON::JsonEncode(GenerateHashTable()).value_or("");
}

// Missing args leave the current ones in place, while a missing time becomes 0.
void RequestData::FromHashtable(const JsonTable& table) {
    if (const JsonTable* a = table.Get("args").AsTable()) {
        args = *a;
    }
    time = table.Get("time").AsLong(0);
    uri = table.Get("uri").AsString();
}

Request::Request() {
    if (Server* server = Server::Instance()) {
        utcOffset = server->GetUTCOffset();
        // Without a player id the request starts out limited to the cache.
        onlyUseCache = server->AuthDetails().GetAuthPlayerId().empty();
    }
}

// Does not ask the client for anything, yet requestData still stamps the current time.
Request::Request(Restored) {}

QueueItem::QueueItem() : creationTimeStamp(Core::Utils::Date::GetEpochTimeMills()) {}

bool QueueItem::IsActive() const {
    return status != QueueStatus::FINISHED && status != QueueStatus::ERROR &&
           status != QueueStatus::CANCELED && status != QueueStatus::TIMEOUT;
}

} // namespace Tarvo
