/*
 * Turns a server answer, a list of records or a saved id table into ordered hit ids and helper
 * ids, and hands out the records behind them. A raw answer goes through Normalise when its layout
 * is not the standard one, then through the hit, helper and extra data parsers, which build
 * records with ServerObjectFactory and store them in the cache. Reads check the id sets first,
 * then the live cache, then m_cacheFallback, so a record stays readable after the cache drops it.
 * The cache is held weakly and locked for each use, so the code that needs it copes with it being
 * gone.
 */
#include "backend/ResponseObjectHandler.h"

#include "backend/JsonValue.h"
#include "backend/Server.h"
#include "backend/ServerObjectFactory.h"
#include "backend/TarvoEvents.h"
#include "core/Debugger.h"
#include "core/SharedSystems.h"

#include <algorithm>
#include <array>

namespace Tarvo {
namespace {

// Normalise leaves these keys at the top level and moves what it has not otherwise consumed into
// helper_objects.
constexpr std::array<const char*, 5> STANDARD_KEYS = {"hits", "order", "helper_objects", "creation_key",
                                                      "extra_data"};

bool IsStandardKey(const std::string& key) {
    return std::any_of(STANDARD_KEYS.begin(), STANDARD_KEYS.end(), [&](const char* k) { return key == k; });
}

// Gives the type name used in the warning about a helper that is not a table. Float and Double
// share one name.
const char* KindName(const JsonValue& value) {
    switch (value.Kind()) {
    case JsonKind::Null:
        return "null";
    case JsonKind::Bool:
        return "Boolean";
    case JsonKind::Int:
        return "Int32";
    case JsonKind::Long:
        return "Int64";
    case JsonKind::Float:
    case JsonKind::Double:
        return "Double";
    case JsonKind::String:
        return "String";
    case JsonKind::List:
        return "ArrayList";
    case JsonKind::Table:
        return "Hashtable";
    default:
        return "Object";
    }
}

// Prefers the server's adjusted clock and falls back to the device clock when there is no cache or
// the cache has no server.
std::int64_t ServerNow(const std::shared_ptr<ServerCache>& cache) {
    if (cache && cache->GetServer() != nullptr) {
        return cache->GetServer()->GetServerAdjustedEpochTimeMills();
    }
    return Server::DeviceNow();
}

} // namespace

// The set decides membership and the vector keeps the order, so both must change together. A
// repeated id returns false and keeps its first position: inserting a, b, a leaves a, b.
bool OrderedIds::Insert(const std::string& id) {
    if (!m_index.insert(id).second) {
        return false;
    }
    m_ids.push_back(id);
    return true;
}

// The index answers the unknown id cheaply. Past that check the id is known to be in the vector,
// so the result of find can be erased without comparing it to end. The search is linear in the
// number of ids.
bool OrderedIds::Erase(const std::string& id) {
    if (m_index.erase(id) == 0) {
        return false;
    }
    m_ids.erase(std::find(m_ids.begin(), m_ids.end(), id));
    return true;
}

void OrderedIds::Clear() {
    m_ids.clear();
    m_index.clear();
}

// weak_from_this gives a usable pointer only if a shared_ptr already owns the cache. With a null
// cache m_cache stays empty and Cache() returns null.
ResponseObjectHandler::ResponseObjectHandler(ServerCache* cache) {
    if (cache != nullptr) {
        m_cache = cache->weak_from_this();
    }
}

// The creation time is taken before parsing, so it marks when the answer arrived here and not when
// its records were finished.
ResponseObjectHandler::ResponseObjectHandler(const JsonTable& resources, ServerCache* cache)
    : ResponseObjectHandler(cache) {
    m_creationTime = ServerNow(Cache());
    ParseResponseData(resources);
}

// Wraps records that already exist, without parsing or storing anything. A null record or one
// without an id is listed under the empty string, and a repeated hit appears again in m_order but
// once in the id set.
ResponseObjectHandler::ResponseObjectHandler(
    const std::vector<std::shared_ptr<ServerObjectDocument>>& hits,
    const std::vector<std::shared_ptr<ServerObjectDocument>>* helperObjects, ServerCache* cache,
    std::int64_t createdOnTime)
    : ResponseObjectHandler(cache) {
    m_creationTime = createdOnTime;
    std::shared_ptr<ServerCache> live = Cache();
    // Yields null when the cache is gone. A null entry may therefore sit in m_cacheFallback, and
    // GetCacheFallbackObject checks for it.
    auto entryFor = [&](const std::string& id) { return live ? live->GetObject(id) : nullptr; };
    for (const auto& record : hits) {
        const std::string id = record ? record->GetObjectID().value_or("") : "";
        m_order.push_back(id);
        m_hitObjectIDs.Insert(id);
        m_cacheFallback[id] = entryFor(id);
    }
    if (helperObjects != nullptr) {
        for (const auto& record : *helperObjects) {
            const std::string id = record ? record->GetObjectID().value_or("") : "";
            m_helperObjectIDs.Insert(id);
            m_cacheFallback[id] = entryFor(id);
        }
    }
}

// Takes the table by value because Normalise and ParseHelpers rewrite it, while the caller's table
// must stay as it was.
void ResponseObjectHandler::ParseResponseData(JsonTable resources) {
    // A table of just hits, order and helper_objects has three keys and is parsed as it stands. A
    // fourth key, or a missing hits or order, sends it through Normalise.
    if (resources.Size() > 3 || !resources.Contains("hits") || !resources.Contains("order")) {
        Normalise(resources);
    }
    // This key is provisional: a string creation_key inside extra_data replaces it in
    // ParseExtraData.
    if (const JsonValue* key = resources.Find("creation_key"); key != nullptr && key->IsString()) {
        m_creationKey = key->AsString();
    }
    // Hits go before helpers. When an id occurs in both, the helper's entry is the one left in
    // m_cacheFallback.
    ParseHits(resources);
    ParseHelpers(resources);
    ParseExtraData(resources);
}

// Rewrites a loosely shaped answer into the standard keys, in place. The known shapes are picked
// out first, because the sweep at the end moves each remaining non-standard key into
// helper_objects.
void ResponseObjectHandler::Normalise(JsonTable& resources) {
    if (!resources.Contains("hits")) {
        resources.Set("hits", JsonTable());
    }
    if (!resources.Contains("order")) {
        resources.Set("order", JsonList());
    }
    if (!resources.Contains("helper_objects")) {
        resources.Set("helper_objects", JsonTable());
    }
    // Adds a hit to the table and its id to the order together, since ParseHits walks the order
    // and an id missing from it would not be read. Both containers are looked up on each call, so
    // no pointer has to survive the erases made in between.
    auto addHit = [&](const std::string& id, JsonValue table) {
        if (JsonTable* hits = resources["hits"].AsTable()) {
            hits->Set(id, std::move(table));
        }
        if (JsonList* order = resources["order"].AsList()) {
            order->Push(id);
        }
    };
    // Handles an answer that names its main object: with object_id "p1" and a table under "p1",
    // that table becomes the hit p1. The guards stop object_id from naming itself or one of the
    // standard keys.
    if (const JsonValue* objectId = resources.Find("object_id");
        objectId != nullptr && objectId->IsString()) {
        const std::string id = objectId->AsString();
        if (const JsonValue* named = resources.Find(id);
            named != nullptr && id != "object_id" && !IsStandardKey(id)) {
            // The value is copied before the erase because named points into the table being
            // changed.
            JsonValue table = *named;
            resources.Erase(id);
            addHit(id, std::move(table));
        }
    }
    if (const JsonValue* friends = resources.Find("friends"); friends != nullptr && friends->IsTable()) {
        // Works on a copy because addHit writes into resources while the loop runs.
        const JsonTable copy = *friends->AsTable();
        for (const auto& [id, table] : copy) {
            addHit(id, table);
        }
    }
    // The two lists become one helper only when both are present. A single one is left for the
    // sweep below, which files it under its own key.
    if (resources.Contains("tags_topped") && resources.Contains("global_tags_topped")) {
        JsonTable tags{{"object_type", "tags_topped"},
                       {"object_id", "tags_topped"},
                       {"tags_topped", resources.Get("tags_topped")},
                       {"global_tags_topped", resources.Get("global_tags_topped")}};
        resources.Erase("tags_topped");
        resources.Erase("global_tags_topped");
        if (JsonTable* helpers = resources["helper_objects"].AsTable()) {
            helpers->Set("tags_topped", std::move(tags));
        }
    }
    // All four tables form play_history_stats. With only round_stats and chain_stats the result is
    // play_stats, and a lone player table is left for the sweep.
    const bool allFour = resources.Contains("player_round_stats") &&
                         resources.Contains("player_chain_stats") && resources.Contains("round_stats") &&
                         resources.Contains("chain_stats");
    if (allFour || (resources.Contains("round_stats") && resources.Contains("chain_stats"))) {
        const std::string id = allFour ? "play_history_stats" : "play_stats";
        JsonTable stats{{"object_type", id}, {"object_id", id}};
        for (const char* key : {"player_round_stats", "player_chain_stats", "round_stats", "chain_stats"}) {
            // The first six characters tell the player tables apart, so play_stats takes
            // round_stats and chain_stats only.
            if (allFour || std::string_view(key).substr(0, 6) != "player") {
                stats.Set(key, resources.Get(key));
                resources.Erase(key);
            }
        }
        addHit(id, std::move(stats));
    } else {
        resources.Erase("collection_ids");
    }
    // The keys are gathered first because erasing from the table while iterating over it would
    // disturb the loop.
    std::vector<std::string> others;
    for (const auto& [key, value] : resources) {
        if (!IsStandardKey(key)) {
            others.push_back(key);
        }
    }
    for (const std::string& key : others) {
        // The value is copied out before its key is erased. If helper_objects holds something
        // other than a table, the value is dropped.
        JsonValue value = resources.Get(key);
        resources.Erase(key);
        if (JsonTable* helpers = resources["helper_objects"].AsTable()) {
            helpers->Set(key, std::move(value));
        }
    }
}

// Uses the order list when there is one, and otherwise the key order of the hits table.
void ResponseObjectHandler::ParseHits(const JsonTable& resources) {
    const JsonTable* hits = resources.Get("hits").AsTable();
    std::vector<std::string> order;
    if (const JsonList* list = resources.Get("order").AsList()) {
        for (const JsonValue& id : *list) {
            order.push_back(id.AsString());
        }
    } else if (hits != nullptr) {
        for (const auto& [id, value] : *hits) {
            order.push_back(id);
        }
    }
    std::shared_ptr<ServerCache> cache = Cache();
    for (const std::string& id : order) {
        // The id joins m_order even when no record can be built for it, so positions match the
        // server's list. With order a, b and a record only for a, GetNumHits gives 2, GetNumHitIDs
        // gives 1, and index 1 yields null.
        m_order.push_back(id);
        const JsonTable* table = hits != nullptr ? hits->Get(id).AsTable() : nullptr;
        if (table == nullptr) {
            continue;
        }
        std::shared_ptr<ServerObjectDocument> record = ServerObjectFactory::CreateFromTable(*table);
        if (!record) {
            continue;
        }
        m_hitObjectIDs.Insert(id);
        // Keeps the entry that the cache returns. Without a cache the handler makes an entry of
        // its own, so the record can still be read.
        m_cacheFallback[id] = cache
                                  ? cache->SetObject(id, record)
                                  : std::make_shared<ServerCache::CacheItem>(ServerCache::CacheItem{record});
    }
}

// Needs a writable table because some helpers arrive without the type and id that the factory is
// to see, and these are filled in before the record is built.
void ResponseObjectHandler::ParseHelpers(JsonTable& resources) {
    JsonTable* helpers = resources["helper_objects"].AsTable();
    if (helpers == nullptr) {
        return;
    }
    JsonValue* tagScoresValue = helpers->Find("tag_scores");
    if (JsonTable* tagScores = tagScoresValue != nullptr ? tagScoresValue->AsTable() : nullptr) {
        // The scores are collected before the default type and id are added below, so those
        // defaults do not land in the list. For example, a: 3 and b: 5 give a TagScores list of 3,
        // 5.
        JsonList values;
        for (const auto& [key, value] : *tagScores) {
            values.Push(value);
        }
        tagScores->Erase("TagScores");
        tagScores->Set("TagScores", std::move(values));
        // Either spelling counts as present, so a type or id sent by the server is kept.
        if (!tagScores->Contains("objectType") && !tagScores->Contains("object_type")) {
            tagScores->Set("object_type", "tag_scores");
        }
        if (!tagScores->Contains("objectID") && !tagScores->Contains("object_id")) {
            tagScores->Set("object_id", "tag_scores");
        }
    }
    std::shared_ptr<ServerCache> cache = Cache();
    for (std::size_t i = 0; i < helpers->Size(); ++i) {
        const std::string key = helpers->KeyAt(i);
        JsonValue& value = helpers->ValueAt(i);
        JsonTable* table = value.AsTable();
        // One helper of the wrong kind is logged and skipped, and the rest are still parsed.
        if (table == nullptr) {
            Core::Debugging::Debugger::Log("unexpected object: " + key + ", of type: " + KindName(value) +
                                               " in helper_objects.",
                                           Core::Debugging::Debugger::WARNING, -1);
            continue;
        }
        // Unlike tag_scores, settings has its type and id set unconditionally, whatever the server
        // sent.
        if (key == "settings") {
            table->Set("object_type", "game");
            table->Set("object_id", "settings");
        }
        std::shared_ptr<ServerObjectDocument> record = ServerObjectFactory::CreateFromTable(*table);
        if (!record) {
            continue;
        }
        m_helperObjectIDs.Insert(key);
        m_cacheFallback[key] = cache
                                   ? cache->SetObject(key, record)
                                   : std::make_shared<ServerCache::CacheItem>(ServerCache::CacheItem{record});
    }
}

// Runs last, so its creation key wins over a top-level one. Entries that are not tables or yield
// no record are left out, and the event goes out even if none remain, provided extra_data is a
// table.
void ResponseObjectHandler::ParseExtraData(const JsonTable& resources) {
    const JsonTable* extra = resources.Get("extra_data").AsTable();
    if (extra == nullptr) {
        return;
    }
    if (const JsonValue* key = extra->Find("creation_key"); key != nullptr && key->IsString()) {
        m_creationKey = key->AsString();
    }
    Utils::TarvoEvents::ExtraData data;
    for (const auto& [key, value] : *extra) {
        if (const JsonTable* table = value.AsTable()) {
            if (std::shared_ptr<ServerObjectDocument> record = ServerObjectFactory::CreateFromTable(*table)) {
                data[key] = record;
            }
        }
    }
    Utils::TarvoEvents::SendExtraDataEvent(data);
}

// Returns the first id in the order, which may belong to a hit without a record.
std::optional<std::string> ResponseObjectHandler::GetObjectId() const {
    if (m_order.empty()) {
        return std::nullopt;
    }
    return m_order.front();
}

// Fills a record on first read, if it still has response data to fill from. Null passes straight
// through, so callers need no check of their own.
std::shared_ptr<ServerObjectDocument>
ResponseObjectHandler::Completed(const std::shared_ptr<ServerObjectDocument>& record) {
    if (record && !record->IsPopulated() && record->GetResponseData()) {
        record->Populate();
    }
    return record;
}

// Null covers three cases alike: the cache is gone, it has no entry for the id, or the entry holds
// no record. The result is not populated yet.
std::shared_ptr<ServerObjectDocument> ResponseObjectHandler::LiveRecord(const std::string& id) const {
    if (std::shared_ptr<ServerCache> cache = Cache()) {
        if (ServerCache::CacheItemPtr entry = cache->GetObject(id)) {
            return entry->objectData;
        }
    }
    return nullptr;
}

std::shared_ptr<ServerObjectDocument> ResponseObjectHandler::Lookup(const std::string& id) const {
    if (std::shared_ptr<ServerObjectDocument> live = LiveRecord(id)) {
        return Completed(live);
    }
    return GetCacheFallbackObject(id);
}

// The id set is the gate: a record that is in the cache but was not a hit of this answer is not
// returned.
std::shared_ptr<ServerObjectDocument> ResponseObjectHandler::GetHit(const std::string& id) const {
    return m_hitObjectIDs.Contains(id) ? Lookup(id) : nullptr;
}

// Indexes follow m_order, duplicates and recordless ids included, so callers must expect null
// inside the valid range as well as outside it.
std::shared_ptr<ServerObjectDocument> ResponseObjectHandler::GetHitFromIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(m_order.size())) {
        return nullptr;
    }
    return GetHit(m_order[static_cast<std::size_t>(index)]);
}

std::shared_ptr<ServerObjectDocument> ResponseObjectHandler::GetHelperObject(const std::string& id) const {
    return m_helperObjectIDs.Contains(id) ? Lookup(id) : nullptr;
}

std::shared_ptr<ServerObjectDocument>
ResponseObjectHandler::GetCacheFallbackObject(const std::string& id) const {
    auto it = m_cacheFallback.find(id);
    if (it == m_cacheFallback.end() || !it->second) {
        return nullptr;
    }
    return Completed(it->second->objectData);
}

// Does nothing once the cache is gone. The setters below still record their own flag in that case.
void ResponseObjectHandler::MarkImportant(bool flag) {
    std::shared_ptr<ServerCache> cache = Cache();
    if (!cache) {
        return;
    }
    for (const std::string& id : m_hitObjectIDs.Items()) {
        cache->SetCacheItemImportant(id, flag);
    }
    for (const std::string& id : m_helperObjectIDs.Items()) {
        cache->SetCacheItemImportant(id, flag);
    }
}

// This and SetImportant drive the same mark on the cached items, so the later call decides what
// the cache holds, while each flag here keeps its own value.
void ResponseObjectHandler::SetWriteToDisk(bool flag) {
    m_writeToDisk = flag;
    MarkImportant(flag);
}

void ResponseObjectHandler::SetImportant(bool flag) {
    m_important = flag;
    MarkImportant(flag);
}

// Merges records found in the cache into this answer. Without hit criteria nothing happens, even
// if helper criteria were given.
void ResponseObjectHandler::SearchCache(
    const std::optional<CacheSearchCriteria>& hitCacheSearch,
    const std::optional<std::vector<CacheSearchCriteria>>& helperCacheSearch) {
    std::shared_ptr<ServerCache> cache = Cache();
    if (!hitCacheSearch || !cache) {
        return;
    }
    std::vector<std::shared_ptr<ServerObjectDocument>> found = cache->SearchCache(*hitCacheSearch);
    // The results are reversed and then put in front of the present order: found x, y with order a
    // becomes y, x, a.
    std::reverse(found.begin(), found.end());
    std::vector<std::string> newIds;
    for (const auto& record : found) {
        const std::string id = record->GetObjectID().value_or("");
        // Since accepted ids join the set at once, this also drops a record found twice. An id the
        // cache cannot look up is passed over because it would have no entry to keep.
        if (m_hitObjectIDs.Contains(id) || !cache->HasObject(id)) {
            continue;
        }
        newIds.push_back(id);
        m_hitObjectIDs.Insert(id);
        m_cacheFallback[id] = cache->GetObject(id);
    }
    newIds.insert(newIds.end(), m_order.begin(), m_order.end());
    m_order = std::move(newIds);
    if (helperCacheSearch) {
        for (const CacheSearchCriteria& criteria : *helperCacheSearch) {
            for (const auto& record : cache->SearchCache(criteria)) {
                const std::string id = record->GetObjectID().value_or("");
                m_helperObjectIDs.Insert(id);
                m_cacheFallback[id] = cache->GetObject(id);
            }
        }
    }
    CheckForRemovedObjects();
}

// Looks for temporary objects that the cache no longer has. With the cache gone, each temporary
// record still held here counts as removed, while ids without an entry are kept.
void ResponseObjectHandler::CheckForRemovedObjects() {
    std::shared_ptr<ServerCache> cache = Cache();
    std::vector<std::string> kept;
    for (const std::string& id : m_order) {
        auto it = m_cacheFallback.find(id);
        const bool temporaryGone = it != m_cacheFallback.end() && it->second && it->second->objectData &&
                                   it->second->objectData->isTempObject && !(cache && cache->HasObject(id));
        if (!temporaryGone) {
            kept.push_back(id);
        }
    }
    if (kept.size() != m_hitObjectIDs.Size()) {
        m_order = std::move(kept);
    }
}

void ResponseObjectHandler::RemoveDeletedHits() {
    // Walks backwards so that an erase shifts only positions already visited.
    for (std::size_t i = m_order.size(); i-- > 0;) {
        std::shared_ptr<ServerObjectDocument> hit = GetHit(m_order[i]);
        if (hit && hit->deletedOn != 0) {
            // The set is updated first because the id is read from m_order, and the next line
            // removes it there.
            m_hitObjectIDs.Erase(m_order[i]);
            m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Swaps kept entries for the cache's current ones. An id the cache no longer knows keeps its old
// entry, so nothing readable is lost.
void ResponseObjectHandler::UpdateFromCacheFallback() {
    std::shared_ptr<ServerCache> cache = Cache();
    if (!cache) {
        return;
    }
    for (const auto* ids : {&m_hitObjectIDs.Items(), &m_helperObjectIDs.Items()}) {
        for (const std::string& id : *ids) {
            if (ServerCache::CacheItemPtr entry = cache->GetObject(id)) {
                m_cacheFallback[id] = entry;
            }
        }
    }
}

// Writes ids and no records, so a later load depends on the cache still holding them.
// LoadFromHashtable reads these same key names.
JsonTable ResponseObjectHandler::GenerateHashTable() const {
    JsonList order, hits, helpers;
    for (const std::string& id : m_order) {
        order.Push(id);
    }
    for (const std::string& id : m_hitObjectIDs.Items()) {
        hits.Push(id);
    }
    for (const std::string& id : m_helperObjectIDs.Items()) {
        helpers.Push(id);
    }
    return JsonTable{{"creation_time", m_creationTime},
                     {"order", std::move(order)},
                     {"hit_ids", std::move(hits)},
                     {"helper_object_ids", std::move(helpers)}};
}

// The order is replaced as a whole and may list ids whose hits fail to load below. A missing
// creation time reads as 0.
void ResponseObjectHandler::LoadFromHashtable(const JsonTable& table, bool helpersMayBeEmpty) {
    m_creationTime = table.Get("creation_time").AsLong(0);
    if (const JsonValue* key = table.Find("creation_key"); key != nullptr && key->IsString()) {
        m_creationKey = key->AsString();
    }
    m_order.clear();
    if (const JsonList* order = table.Get("order").AsList()) {
        for (const JsonValue& id : *order) {
            m_order.push_back(id.AsString());
        }
    }
    std::shared_ptr<ServerCache> cache = Cache();
    auto readIds = [&](const char* key, OrderedIds& into, bool emptyAllowed) {
        if (const JsonList* ids = table.Get(key).AsList()) {
            for (const JsonValue& value : *ids) {
                const std::string id = value.AsString();
                // Without a cache each entry is null, so hits are all skipped and helpers survive
                // only if empty ones are allowed.
                ServerCache::CacheItemPtr entry = cache ? cache->GetObject(id) : nullptr;
                if (!entry && !emptyAllowed) {
                    continue;
                }
                into.Insert(id);
                m_cacheFallback[id] = entry;
            }
        }
    };
    // A hit whose record did not come back is not a hit; a helper may stay without one.
    readIds("hit_ids", m_hitObjectIDs, false);
    readIds("helper_object_ids", m_helperObjectIDs, helpersMayBeEmpty);
}

std::string ResponseObjectHandler::ToString() const {
    // The creation key is a secret: its presence is shown, never its value.
    return "\n\t\t\t\tm_creationTime " + std::to_string(m_creationTime) + "\n\t\t\t\tm_creationKey " +
           (m_creationKey ? "(set)" : "(none)") + "\n\t\t\t\tm_hitObjectIDs " +
           std::to_string(m_hitObjectIDs.Size()) + "\n\t\t\t\tm_helperObjectIDs " +
           std::to_string(m_helperObjectIDs.Size()) + "\n\t\t\t";
}

} // namespace Tarvo
