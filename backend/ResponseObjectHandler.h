#pragma once

#include "backend/CacheSearchCriteria.h"
#include "backend/JsonTable.h"
#include "backend/ServerCache.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tarvo {

// Ids in the order they joined, each once.
class OrderedIds {
public:
    bool Insert(const std::string& id);
    bool Erase(const std::string& id);
    bool Contains(const std::string& id) const { return m_index.count(id) > 0; }
    std::size_t Size() const { return m_ids.size(); }
    const std::vector<std::string>& Items() const { return m_ids; }
    void Clear();

private:
    std::vector<std::string> m_ids;
    std::unordered_set<std::string> m_index;
};

// The parsed answer that finished and cache callbacks read: records by id, by position in the
// server's order, or by type. A record still in the cache is read from there (a newer copy wins);
// one the cache has dropped is read from the entry this handler kept.
class ResponseObjectHandler {
public:
    explicit ResponseObjectHandler(ServerCache* cache);
    // From a successful answer: parses and stores its records.
    ResponseObjectHandler(const JsonTable& resources, ServerCache* cache);
    ResponseObjectHandler(const std::vector<std::shared_ptr<ServerObjectDocument>>& hits,
                          const std::vector<std::shared_ptr<ServerObjectDocument>>* helperObjects,
                          ServerCache* cache, std::int64_t createdOnTime);

    const std::vector<std::string>& GetOrder() const { return m_order; }
    int GetNumHits() const { return static_cast<int>(m_order.size()); }
    int GetNumHitIDs() const { return static_cast<int>(m_hitObjectIDs.Size()); }
    std::optional<std::string> GetObjectId() const;
    std::shared_ptr<ServerObjectDocument> GetHit(const std::string& id) const;
    std::shared_ptr<ServerObjectDocument> GetHitFromIndex(int index) const;
    std::shared_ptr<ServerObjectDocument> GetHelperObject(const std::string& id) const;
    std::shared_ptr<ServerObjectDocument> GetCacheFallbackObject(const std::string& id) const;
    template <class T>
    std::shared_ptr<T> GetHit(const std::string& id) const {
        return std::dynamic_pointer_cast<T>(GetHit(id));
    }
    template <class T>
    std::shared_ptr<T> GetHitFromIndex(int index) const {
        return std::dynamic_pointer_cast<T>(GetHitFromIndex(index));
    }
    template <class T>
    std::shared_ptr<T> GetHelperObject(const std::string& id) const {
        return std::dynamic_pointer_cast<T>(GetHelperObject(id));
    }
    // The first helper whose live record is exactly a T.
    template <class T>
    std::shared_ptr<T> GetHelperObject() const {
        for (const std::string& id : m_helperObjectIDs.Items()) {
            std::shared_ptr<ServerObjectDocument> record = LiveRecord(id);
            if (record && typeid(*record) == typeid(T)) {
                return std::static_pointer_cast<T>(Completed(record));
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetHelperObjects() const {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& id : m_helperObjectIDs.Items()) {
            std::shared_ptr<ServerObjectDocument> record = LiveRecord(id);
            if (record && typeid(*record) == typeid(T)) {
                out.push_back(std::static_pointer_cast<T>(Completed(record)));
            }
        }
        return out;
    }
    const std::vector<std::string>& HitIds() const { return m_hitObjectIDs.Items(); }
    const std::vector<std::string>& HelperIds() const { return m_helperObjectIDs.Items(); }

    const std::optional<std::string>& GetCreationKey() const { return m_creationKey; }
    std::int64_t GetCreationTime() const { return m_creationTime; }
    void SetCreationTime(std::int64_t time) { m_creationTime = time; }
    bool ShouldWriteToDisk() const { return m_writeToDisk; }
    bool IsImportant() const { return m_important; }
    void SetWriteToDisk(bool flag);
    void SetImportant(bool flag);
    const std::optional<std::string>& DeletedDependantObjectID() const { return m_deletedDependantObjectID; }
    void SetDeletedDependantObjectID(std::optional<std::string> id) {
        m_deletedDependantObjectID = std::move(id);
    }

    void SearchCache(const std::optional<CacheSearchCriteria>& hitCacheSearch,
                     const std::optional<std::vector<CacheSearchCriteria>>& helperCacheSearch);
    void CheckForRemovedObjects();
    void RemoveDeletedHits();
    void UpdateFromCacheFallback();

    // The file form: creation time, order and the two id lists (never the creation key).
    JsonTable GenerateHashTable() const;
    // Rebuilds the id sets from a file form; fallbacks are the cache's current entries.
    void LoadFromHashtable(const JsonTable& table, bool helpersMayBeEmpty);

    std::string ToString() const;

private:
    void ParseResponseData(JsonTable resources);
    static void Normalise(JsonTable& resources);
    void ParseHits(const JsonTable& resources);
    void ParseHelpers(JsonTable& resources);
    void ParseExtraData(const JsonTable& resources);
    std::shared_ptr<ServerObjectDocument> LiveRecord(const std::string& id) const;
    std::shared_ptr<ServerObjectDocument> Lookup(const std::string& id) const;
    static std::shared_ptr<ServerObjectDocument>
    Completed(const std::shared_ptr<ServerObjectDocument>& record);
    void MarkImportant(bool flag);
    std::shared_ptr<ServerCache> Cache() const { return m_cache.lock(); }

    std::int64_t m_creationTime = 0;
    std::optional<std::string> m_creationKey;
    std::vector<std::string> m_order;
    OrderedIds m_hitObjectIDs;
    OrderedIds m_helperObjectIDs;
    std::unordered_map<std::string, ServerCache::CacheItemPtr> m_cacheFallback;
    // The cache outlives no handler it made; a handler kept longer reads its own entries.
    std::weak_ptr<ServerCache> m_cache;
    std::optional<std::string> m_deletedDependantObjectID;
    bool m_writeToDisk = false;
    bool m_important = false;
};

} // namespace Tarvo
