#pragma once

#include "backend/CacheSearchCriteria.h"
#include "backend/JsonTable.h"
#include "backend/ServerObjectDocument.h"
#include "core/BucketKeyTable.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Tarvo {

class QueueItem;
class Request;
class ResponseObjectHandler;
class Server;

// The client's memory of the back end: one entry per object id and one answer per request key.
// Main thread only, except the file writer, which works on bytes made on the main thread.
class ServerCache : public std::enable_shared_from_this<ServerCache> {
public:
    struct CacheItem {
        std::shared_ptr<ServerObjectDocument> objectData;
        bool isImportant = false;
        // Device epoch ms when stored, or last confirmed by an answer that was not newer.
        std::int64_t createdTime = 0;
    };
    using CacheItemPtr = std::shared_ptr<CacheItem>;

    static constexpr const char* SAVE_FILE = "tarvo_cache.txt";
    static constexpr const char* SAVE_CACHE_SERIALIZED = "tarvo_cache.dat";
    static constexpr const char* SAVE_CACHE_SERIALIZED_COMPRESSED_BZIP = "tarvo_cache.dat.bz";
    static constexpr const char* SAVE_CACHE_SERIALIZED_COMPRESSED_GZIP = "tarvo_cache.dat.gz";
    static constexpr const char* SAVE_BAKED_CACHE_SERIALIZED_RESOURCES = "Configs/tarvo_cache_serialized";
    static constexpr const char* SAVE_BAKED_CACHE_JSON_RESOURCES = "Configs/tarvo_cache";
    static constexpr const char* DIFF_VERSIONS_RESOURCE = "Configs/Diffs/DiffVersions";
    static constexpr const char* DIFFS_FOLDER = "Configs/Diffs/";
    static constexpr const char* FILE_TO_LOAD = SaveKeys::Plain::FILE_TO_LOAD;
    // A framed file claiming more than this is broken, not a reason to allocate it.
    static constexpr std::int64_t MAX_SNAPSHOT_BYTES = 256LL << 20;

    explicit ServerCache(Server* server);
    ~ServerCache();

    // Records.
    CacheItemPtr GetObject(const std::optional<std::string>& key) const;
    CacheItemPtr SetObject(const std::string& key, std::shared_ptr<ServerObjectDocument> record);
    void SetCacheItem(const std::string& key, CacheItemPtr item);
    void RemoveObject(const std::string& key);
    void SetCacheItemImportant(const std::string& key, bool important);
    CacheItemPtr GetObjectWithinTimeout(const std::string& key, std::int64_t maxTimeout) const;
    std::vector<std::shared_ptr<ServerObjectDocument>> SearchCache(const CacheSearchCriteria& criteria) const;
    bool HasObject(const std::string& key) const { return m_cachedObjects.count(key) > 0; }
    std::size_t ObjectCount() const { return m_cachedObjects.size(); }

    // Answers.
    void AddRequest(const std::string& key, std::shared_ptr<ResponseObjectHandler> handler);
    std::shared_ptr<ResponseObjectHandler> GetRequest(const std::string& key) const;
    std::shared_ptr<ResponseObjectHandler> CreateObjectHandler(const JsonTable& resources,
                                                               const QueueItem& item);
    std::shared_ptr<ResponseObjectHandler> GetCachedObjectHandler(const QueueItem& item);

    void Clear();
    // Empties the cache and deletes its device files.
    void NukeLocalCache();
    Server* GetServer() const { return m_server; }

    // Files.
    void LoadCache();
    void CleanAndLoadCache(const std::vector<std::string>& objectTypesToKeep,
                           const std::vector<std::string>& diffsToApplyForFrozen);
    // Builds the snapshot bytes here; threaded, only compressing and writing run on a worker.
    void WriteOutSerializeCache(bool threaded);
    // Waits for a threaded write in flight (tests, quitting).
    void WaitForPendingWrite();
    // Writes one framed snapshot: temporary file, sync, rotation of the current file, rename.
    bool ProcessFileCacheWrite(const std::filesystem::path& dataPath, const std::string& snapshot);
    int FileToLoad() const { return m_fileToLoad; }

    static void CachedRequestSuccess(const std::shared_ptr<ResponseObjectHandler>&) {}
    static void CachedRequestFailed(const JsonTable&) {}

    // The snapshot encoding (ours: a JSON document with lossless numbers) and the frame around it.
    std::string BuildSnapshot();
    static std::string Frame(const std::string& snapshot);
    // The inflated bytes of a framed file, or none when the frame or the gzip data is broken.
    static std::optional<std::string> Unframe(std::string_view bytes);
    static std::vector<std::string> DiffVersionsToApply(const std::string& storedVersion);

private:
    bool HasAllCacheObjects(const Request& request, std::vector<std::string>& helperObjectKeys);
    std::shared_ptr<ResponseObjectHandler>
    GenerateHandlerWithCachedObjects(const Request& request,
                                     const std::vector<std::string>& helperObjectKeys);
    std::int64_t CreationTimeFor(const std::vector<std::shared_ptr<ServerObjectDocument>>& records) const;

    bool LoadSnapshotFromDevice(bool& deviceFileExisted);
    bool ReadSnapshot(const std::string& snapshot);
    void LoadCacheJSON();
    void ReadInCachedObjectsJson(const JsonTable& table);
    void ReadInLocalCacheJson(const JsonTable& table);
    void ReadInCachedRequestsJson(const JsonTable& table);
    void LoadAndApplyDiff(const std::string& version);
    int GetFileToLoad();
    void FailedLoad() { ++m_fileToLoad; }
    void RequeueRestored(std::shared_ptr<Request> request);

    Server* m_server;
    std::map<std::string, CacheItemPtr> m_cachedObjects;
    std::map<std::string, std::shared_ptr<ResponseObjectHandler>> m_requestCache;
    std::shared_ptr<std::mutex> m_cacheWriteLock = std::make_shared<std::mutex>();
    int m_fileToLoad = 1;
    struct PendingWrite;
    std::shared_ptr<PendingWrite> m_pendingWrite;
};

} // namespace Tarvo
