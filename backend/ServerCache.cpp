/*
 * Keeps server records by ID and the handlers that answered earlier requests by cache key, and
 * builds new handlers from them when a request can be met locally. Records enter through SetObject
 * or SetCacheItem, which let a newer record replace an older one. GetCachedObjectHandler tries the
 * record IDs a request names, then the handler stored for its key, then a search over the records.
 * Handlers made here are stored under the item's cache key, so a later identical request can find
 * them. Records are shared by pointer, so filling one in is seen by every holder.
 */
#include "backend/ServerCache.h"

#include "backend/JSON.h"
#include "backend/QueueItem.h"
#include "backend/Request.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/ServerObjectFactory.h"
#include "core/Debugger.h"
#include "core/SharedSystems.h"

#include <algorithm>

namespace Tarvo {
namespace {

// Ages are measured on the raw device clock. Stamping and checking must use the same clock, or
// each age would be off by the server offset.
std::int64_t DeviceNow() {
    return Server::DeviceNow();
}

// Text of a record's value for a search: only a string is text.
std::optional<std::string> TextOf(const JsonValue& value) {
    if (value.IsString()) {
        return value.AsString();
    }
    return std::nullopt;
}

} // namespace

// The server pointer is not owned and may be null, in which case CreationTimeFor falls back to the
// device clock.
ServerCache::ServerCache(Server* server) : m_server(server) {}

ServerCache::~ServerCache() {
    // Has to happen in the destructor body, before the members are destroyed, since a threaded
    // write may still be running.
    WaitForPendingWrite();
}

ServerCache::CacheItemPtr ServerCache::GetObject(const std::optional<std::string>& key) const {
    // A null key is logged as an error, whereas a key that is simply not cached gives a quiet
    // null.
    if (!key) {
        Core::Debugging::Debugger::Log("'key' is null!!", Core::Debugging::Debugger::ERROR,
                                       SharedSystems::SERVER_CACHE);
        return nullptr;
    }
    auto it = m_cachedObjects.find(*key);
    return it == m_cachedObjects.end() ? nullptr : it->second;
}

ServerCache::CacheItemPtr ServerCache::SetObject(const std::string& key,
                                                 std::shared_ptr<ServerObjectDocument> record) {
    auto item = std::make_shared<CacheItem>();
    item->objectData = std::move(record);
    item->createdTime = DeviceNow();
    SetCacheItem(key, item);
    return item;
}

void ServerCache::SetCacheItem(const std::string& key, CacheItemPtr item) {
    auto it = m_cachedObjects.find(key);
    // A key that maps to a null item counts as absent and is filled without comparing.
    if (it == m_cachedObjects.end() || !it->second) {
        m_cachedObjects[key] = std::move(item);
        return;
    }
    // Past this point an entry exists, so the incoming item must not be null. An item without a
    // record is never newer and cannot displace the stored one.
    const bool newer = item->objectData && item->objectData->IsNewer(it->second->objectData.get());
    if (newer) {
        // The flag was set on the old entry by key, so it has to be carried over or the
        // replacement would lose its protection in Clear.
        item->isImportant = it->second->isImportant;
        it->second = std::move(item);
    } else {
        // The stored record is as new as the incoming one, so it stays, but its age restarts
        // because the server has just confirmed it.
        it->second->createdTime = item->createdTime;
    }
}

void ServerCache::RemoveObject(const std::string& key) {
    // Only the record entry goes. Handlers in m_requestCache are untouched, and anyone holding the
    // record keeps it alive.
    m_cachedObjects.erase(key);
}

void ServerCache::SetCacheItemImportant(const std::string& key, bool important) {
    // An unknown key is ignored, so the record must be cached before it can be marked.
    if (auto it = m_cachedObjects.find(key); it != m_cachedObjects.end() && it->second) {
        it->second->isImportant = important;
    }
}

ServerCache::CacheItemPtr ServerCache::GetObjectWithinTimeout(const std::string& key,
                                                              std::int64_t maxTimeout) const {
    CacheItemPtr item = GetObject(key);
    // The limit is exclusive: with maxTimeout 5000, an age of 4999 is a hit and 5000 is a miss. An
    // expired item is passed over here but stays in the cache.
    if (item && DeviceNow() - item->createdTime < maxTimeout) {
        return item;
    }
    return nullptr;
}

std::vector<std::shared_ptr<ServerObjectDocument>>
ServerCache::SearchCache(const CacheSearchCriteria& criteria) const {
    std::vector<std::shared_ptr<ServerObjectDocument>> found;
    for (const auto& [key, item] : m_cachedObjects) {
        // Criteria without a type test match nothing. The test runs before Populate, so it must
        // work on a record that has not been filled in yet.
        if (!item || !item->objectData || !criteria.type || !criteria.type(*item->objectData)) {
            continue;
        }
        // Records are filled in on first need. This changes the shared record even though the
        // method is const.
        if (!item->objectData->IsPopulated() && item->objectData->GetResponseData()) {
            item->objectData->Populate();
        }
        bool matches = true;
        if (!criteria.fieldData.empty()) {
            const JsonTable table = item->objectData->GenerateHashTable(false);
            for (const auto& [field, wanted] : criteria.fieldData) {
                // A field holding a number yields nullopt, which differs from any string, so the
                // number 5 does not match the text "5". One mismatch rejects the record; with no
                // fields given, the type test alone decides.
                if (TextOf(table.Get(field)) != wanted) {
                    matches = false;
                    break;
                }
            }
        }
        if (matches) {
            found.push_back(item->objectData);
        }
    }
    return found;
}

void ServerCache::AddRequest(const std::string& key, std::shared_ptr<ResponseObjectHandler> handler) {
    m_requestCache[key] = std::move(handler);
}

std::shared_ptr<ResponseObjectHandler> ServerCache::GetRequest(const std::string& key) const {
    auto it = m_requestCache.find(key);
    return it == m_requestCache.end() ? nullptr : it->second;
}

std::shared_ptr<ResponseObjectHandler> ServerCache::CreateObjectHandler(const JsonTable& resources,
                                                                        const QueueItem& item) {
    auto handler = std::make_shared<ResponseObjectHandler>(resources, this);
    if (item.request && item.request->cacheToDisk) {
        handler->SetWriteToDisk(true);
    }
    // Replaces any handler already stored under this key. The cache shares the same handler
    // object, so the dependant ID set below reaches it as well.
    AddRequest(item.cacheKey, handler);
    if (item.dependantObject) {
        handler->SetDeletedDependantObjectID(item.dependantObject->GetObjectID());
    }
    return handler;
}

// Decides whether the named records can answer the request and collects the keys of their
// dependencies. The request's cacheObjectIDs must be set. If it returns false, the key list may be
// partly filled and should not be used.
bool ServerCache::HasAllCacheObjects(const Request& request, std::vector<std::string>& helperObjectKeys) {
    for (const std::string& id : *request.cacheObjectIDs) {
        CacheItemPtr item = GetObject(id);
        if (!item || !item->objectData) {
            return false;
        }
        if (auto dependencies = item->objectData->GetCacheDependecies()) {
            for (const std::string& dependency : *dependencies) {
                CacheItemPtr needed = GetObject(dependency);
                if (!needed) {
                    // Say A depends on X and X is not cached: the whole request misses if
                    // dependencies are required, otherwise X is left out. Only direct dependencies
                    // are looked up, and one shared by two records is listed twice.
                    if (request.requireCacheDependencies) {
                        return false;
                    }
                    continue;
                }
                if (needed->objectData && !needed->objectData->IsPopulated() &&
                    needed->objectData->GetResponseData()) {
                    needed->objectData->Populate();
                }
                helperObjectKeys.push_back(dependency);
            }
        }
    }
    return true;
}

std::int64_t
ServerCache::CreationTimeFor(const std::vector<std::shared_ptr<ServerObjectDocument>>& records) const {
    // Starts from the current server time and takes the oldest updatedOn: with now at 5000 and
    // records at 3000 and 4000 the result is 3000. A record dated in the future cannot push it
    // past now, and with no records it is now.
    std::int64_t time = m_server != nullptr ? m_server->GetServerAdjustedEpochTimeMills() : DeviceNow();
    for (const auto& record : records) {
        if (record) {
            time = std::min(time, record->updatedOn);
        }
    }
    return time;
}

std::shared_ptr<ResponseObjectHandler>
ServerCache::GenerateHandlerWithCachedObjects(const Request& request,
                                              const std::vector<std::string>& helperObjectKeys) {
    std::vector<std::shared_ptr<ServerObjectDocument>> hits, helpers, all;
    for (const std::string& id : *request.cacheObjectIDs) {
        // The lookups are dereferenced unchecked, so HasAllCacheObjects must have succeeded for
        // this request just before, with no removal in between.
        hits.push_back(GetObject(id)->objectData);
    }
    for (const std::string& id : helperObjectKeys) {
        helpers.push_back(GetObject(id)->objectData);
    }
    all = hits;
    all.insert(all.end(), helpers.begin(), helpers.end());
    return std::make_shared<ResponseObjectHandler>(hits, helpers.empty() ? nullptr : &helpers, this,
                                                   CreationTimeFor(all));
}

std::shared_ptr<ResponseObjectHandler> ServerCache::GetCachedObjectHandler(const QueueItem& item) {
    if (!item.request) {
        return nullptr;
    }
    const Request& request = *item.request;
    std::shared_ptr<ResponseObjectHandler> handler;
    std::vector<std::string> helperKeys;
    // An empty ID list must not count as a hit: HasAllCacheObjects would return true for it and
    // produce a handler with no records.
    if (request.cacheObjectIDs && !request.cacheObjectIDs->empty() &&
        HasAllCacheObjects(request, helperKeys)) {
        handler = GenerateHandlerWithCachedObjects(request, helperKeys);
        AddRequest(item.cacheKey, handler);
    } else if ((handler = GetRequest(item.cacheKey))) {
        // Reached when no IDs were given or some record was missing. The stored handler may
        // predate changes to the records, so it is updated before reuse.
        handler->UpdateFromCacheFallback();
    }
    if (handler) {
        // Applies to the two routes above only; the route below builds its handler from the search
        // itself.
        if (request.hitCacheSearch && request.hitCacheSearch->includeInServerResponse) {
            handler->SearchCache(request.hitCacheSearch, request.helperCacheSearch);
        }
        return handler;
    }
    if (!request.hitCacheSearch) {
        return nullptr;
    }
    std::vector<std::shared_ptr<ServerObjectDocument>> hits = SearchCache(*request.hitCacheSearch);
    // Helpers alone do not make an answer, so without a hit the request counts as uncached and
    // nothing is stored.
    if (hits.empty()) {
        return nullptr;
    }
    std::vector<std::shared_ptr<ServerObjectDocument>> helpers;
    if (request.helperCacheSearch) {
        for (const CacheSearchCriteria& criteria : *request.helperCacheSearch) {
            // Results are appended without removing duplicates, so a record matching two criteria
            // appears twice among the helpers.
            for (auto& record : SearchCache(criteria)) {
                helpers.push_back(std::move(record));
            }
        }
    }
    std::vector<std::shared_ptr<ServerObjectDocument>> all = hits;
    // The combined list serves only to date the handler by its oldest record, helpers included.
    all.insert(all.end(), helpers.begin(), helpers.end());
    handler = std::make_shared<ResponseObjectHandler>(hits, &helpers, this, CreationTimeFor(all));
    AddRequest(item.cacheKey, handler);
    return handler;
}

// Copies the survivors into new maps and swaps them in at the end, so nothing is erased while
// being iterated. Records go first because they yield the pending keys that the handler pass
// needs.
void ServerCache::Clear() {
    std::map<std::string, CacheItemPtr> objects;
    std::vector<std::string> pendingKeys;
    for (const auto& [key, item] : m_cachedObjects) {
        if (!item) {
            continue;
        }
        const auto& dependant = item->objectData ? item->objectData->QueueItemDependancy() : nullptr;
        if (dependant) {
            // A record tied to a queue item is kept, and so is the handler under that item's cache
            // key, so that both remain for the request still depending on them.
            pendingKeys.push_back(dependant->cacheKey);
        }
        if (dependant || item->isImportant) {
            objects[key] = item;
        }
    }
    std::map<std::string, std::shared_ptr<ResponseObjectHandler>> requests;
    for (const auto& [key, handler] : m_requestCache) {
        if (handler && (handler->IsImportant() || handler->ShouldWriteToDisk() ||
                        std::find(pendingKeys.begin(), pendingKeys.end(), key) != pendingKeys.end())) {
            requests[key] = handler;
        }
    }
    m_cachedObjects = std::move(objects);
    m_requestCache = std::move(requests);
}

} // namespace Tarvo
