#pragma once

#include "backend/JsonValue.h"
#include "core/BucketBase.h"
#include "core/BucketKeyTable.h"
#include "engine/Log.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class KeyValueStore;
}

namespace Core::Utils {

// The buckets of the save store over one key-value store: typed reads and writes routed by key,
// the start-up load and the save. Reads and writes touch memory only; Save writes every marked
// bucket in one transaction, so a save is either wholly on disk or not at all.
class BucketStore {
public:
    // The legacy single record of every key; consumed at load, deleted with the first save.
    static constexpr const char* DISK_URI = SaveKeys::Plain::SAVE_DATA_DISK;

    explicit BucketStore(Engine::KeyValueStore& storage);
    ~BucketStore();
    BucketStore(const BucketStore&) = delete;
    BucketStore& operator=(const BucketStore&) = delete;

    // A bucket whose key is taken already is dropped unless allowReplaceBucket.
    void AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket = false);
    void AddBuckets(std::span<const BucketKeyTable::Row> rows);
    // Every bucket's keys, in bucket order; a key registered twice throws std::logic_error.
    void RegisterKeys();

    // The bucket that registered key, else the default bucket (null only before one is added).
    BucketBase* GetBucketForKey(std::string_view key) const;
    // The bucket stored under bucketKey, or null.
    BucketBase* GetBucket(std::string_view bucketKey) const;
    BucketBase* GetDefaultBucket() const { return m_bucketDefault; }
    const std::vector<std::unique_ptr<BucketBase>>& GetBuckets() const { return m_buckets; }
    // The first stem another bucket than the default finds in fullKey, else fullKey itself.
    std::string_view CutLegacyKey(std::string_view fullKey) const;

    // The start-up load, step by step (the save manager runs its own hooks between them) ...
    void ReadLegacyRecord();
    void LoadBuckets();
    void ProcessLegacyData();
    void MoveKeysOutOfDefaultBucket();
    void TransferAnyDataBetweenBuckets();
    void RemoveAnyOldKeys();
    // ... and all of them in order.
    void Load();

    // Typed access; the stored key is key followed by subKey, the bucket is chosen by key alone.
    // Int, float and string reads of an absent key fall back to the plain store's entry under key.
    int32_t GetInt(std::string_view key, std::string_view subKey, int32_t defaultValue) const;
    bool GetBool(std::string_view key, std::string_view subKey, bool defaultValue) const;
    float GetFloat(std::string_view key, std::string_view subKey, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view subKey, std::string_view defaultValue) const;
    int64_t GetLong(std::string_view key, std::string_view subKey, int64_t defaultValue) const;
    void SetInt(std::string_view key, std::string_view subKey, int32_t value);
    void SetBool(std::string_view key, std::string_view subKey, bool value);
    void SetFloat(std::string_view key, std::string_view subKey, float value);
    void SetString(std::string_view key, std::string_view subKey, std::string_view value);
    void SetLong(std::string_view key, std::string_view subKey, int64_t value);
    // From the key's bucket and from the plain store.
    void DeleteKey(std::string_view key);
    // From the key's bucket only.
    void DeleteKey(std::string_view key, std::string_view subKey);
    void DeleteAll();

    // Every marked bucket in one transaction; a bucket stays marked until its record is committed.
    bool WriteMarkedBuckets();
    // WriteMarkedBuckets, then the store's flush.
    bool Save();

    // A bucket's record from the back end, merged into that bucket.
    void HandleBucketServerData(const JsonValue& data, std::string_view bucketKey);
    // The back end's legacy single record, offered to every bucket, then written.
    void HandleLegacyServerData(const JsonTable& data);

    Engine::KeyValueStore& GetStorage() const { return m_storage; }

private:
    class RecordBuilder;

    const JsonValue* Find(std::string_view key, std::string_view subKey) const;
    void Store(std::string_view key, std::string_view subKey, JsonValue value);

    Engine::KeyValueStore& m_storage;
    std::optional<JsonTable> m_legacyData;
    bool m_legacyDeletePending = false;
    BucketBase::KeyBucketDict m_keyBucketDict;
    BucketBase::KeyBucketDict m_storageKeyBucketDict;
    BucketBase* m_bucketDefault = nullptr;
    std::vector<std::unique_ptr<BucketBase>> m_buckets;
    std::unique_ptr<RecordBuilder> m_recordBuilder;
    Engine::LogLatch m_saveFailure;
};

} // namespace Core::Utils
