#pragma once

#include "backend/JsonValue.h"
#include "core/BucketKeyTable.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Engine {
class KeyValueStore;
}
namespace Core::Utils {
class BucketStore;
}

// One named group of saved keys, held as a table and persisted as one record under its bucket key:
// {"version", "compressed": true, "data": Base64 of gzip of the table's JSON}. The plain table is
// accepted too (the writer falls back to it when compression fails).
class BucketBase {
public:
    static constexpr const char* KEY_VERSION = "version";
    static constexpr const char* KEY_DATA = "data";
    static constexpr const char* KEY_COMPRESSED = "compressed";
    // A record that cannot be read is kept here, once, so that the next save does not destroy it.
    static constexpr const char* UNREADABLE_SUFFIX = "_unreadable";

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using KeyBucketDict = std::unordered_map<std::string, BucketBase*, KeyHash, std::equal_to<>>;

    enum class RecordState { Empty, Read, Unreadable };

    explicit BucketBase(const BucketKeyTable::Row& row);
    virtual ~BucketBase();
    BucketBase(const BucketBase&) = delete;
    BucketBase& operator=(const BucketBase&) = delete;

    const JsonTable& GetData() const { return m_data; }
    // The record as it would be written; nullopt when the table cannot be compressed.
    std::optional<JsonTable> GetCompressedData() const { return BuildCompressedData(); }

    // Stores (adds or replaces) and marks the bucket for disk and back end.
    void SetValue(std::string key, JsonValue value);
    // The stored value, or null when the key is absent.
    const JsonValue* GetValue(std::string_view key) const { return m_data.Find(key); }
    bool HasKey(std::string_view key) const { return m_data.Contains(key); }
    // Marks only when the key was there.
    void DeleteKey(std::string_view key);
    // Empties the table, deletes the record and marks (the next save writes an empty record).
    void DeleteAll(Engine::KeyValueStore& storage);

    // Writes the record when marked and clears the disk mark once it is stored.
    bool SaveToDisk(Engine::KeyValueStore& storage);
    // Reads the record (starting empty when there is none or it is unreadable), then the load hook.
    void LoadFromDisk(Engine::KeyValueStore& storage);

    bool NeedsSaveToDisk() const { return m_needsSaveToDisk; }
    void ClearSaveToDiskMark() { m_needsSaveToDisk = false; }
    // True once per change when the bucket may go to the back end.
    bool ShouldSaveToCloud();
    // Sends the bucket again with the next transfer (its last upload failed).
    void MarkForCloudSave() { m_needsSaveToCloud = true; }
    void SetRecievedServerDataFlag(bool value) { m_recievedRecentServerData = value; }
    bool GetRecievedServerDataFlag() const { return m_recievedRecentServerData; }

    // Adds what the device lacks from a back-end record; the device's values win.
    void HandleServerData(const JsonValue& record);

    std::optional<JsonTable> BuildCompressedData() const;
    // The bucket table a record holds, or nullopt when the record cannot be read.
    static std::optional<JsonTable> BuildDecompressedData(const JsonValue& record);
    // The text to store: the compressed record, else the plain table; nullopt when neither encodes.
    std::optional<std::string> BuildRecordText() const;
    // The length of the last record text built (0 before the first): a measure of the next one's work.
    std::size_t GetLastRecordBytes() const { return m_lastRecordBytes.load(std::memory_order_relaxed); }
    static RecordState ReadRecordText(std::string_view text, JsonTable& table);

    const BucketKeyTable::Row& GetRow() const { return m_row; }

    virtual void AddKeys(KeyBucketDict& keyBucketDict);
    virtual void RemoveAnyOldKeys() {}
    virtual void TransferAnyKeysToAnotherBucket(Core::Utils::BucketStore& store) { (void)store; }
    virtual bool GetAllowsCloudSave() const { return m_row.allowsCloudSave; }
    virtual std::string_view GetBucketKey() const { return m_row.bucketKey; }
    virtual void ProcessDataFromDisk() {}
    virtual void HandleLegacyServerData(const JsonTable& data) { (void)data; }
    virtual void HandleBucketServerData(const JsonTable& data) { (void)data; }
    // The stem of a full key this bucket owns, or empty.
    virtual std::string_view CutLegacyKey(std::string_view fullKey) const;
    // Takes the server's int under param+append when both sides hold ints and the server's is greater.
    virtual void CompareKeysGreater(const JsonTable& serverData, std::string_view param,
                                    std::string_view append);

protected:
    void MarkChanged() {
        m_needsSaveToDisk = true;
        m_needsSaveToCloud = true;
    }
    // True when the server's int under fullKey is greater than ours (and so was stored).
    bool TakeGreaterInt(const JsonTable& serverData, const std::string& fullKey);

    JsonTable m_data;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> m_keysToIgnoreOnServerLoad;
    bool m_needsSaveToDisk = false;
    bool m_needsSaveToCloud = false;
    bool m_recievedRecentServerData = false;

private:
    const BucketKeyTable::Row& m_row;
    mutable std::atomic<std::size_t> m_lastRecordBytes{0};
};
