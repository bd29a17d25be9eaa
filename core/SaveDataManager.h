#pragma once

#include "backend/JsonValue.h"
#include "core/BucketStore.h"
#include "core/SingletonBehaviour.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Core::Utils {

// Every typed value the game remembers between runs. Callers read and write by key through the
// static functions; each key goes to the bucket that registered it, else the default bucket.
// Writes only change memory; the buckets reach storage when the store is saved: on demand, when
// the application goes to the background and when it quits. The running instance is always the
// game's subclass, created at boot before anything else reads a saved value.
class SaveDataManager : public SingletonBehaviour<SaveDataManager> {
public:
    static constexpr const char* BUCKET_DEFAULT = BucketKeyTable::BUCKET_DEFAULT;
    static constexpr const char* DISK_URI = BucketStore::DISK_URI;

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static int32_t GetInt(std::string_view key, std::string_view subKey, int32_t defaultValue = 0);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static bool GetBool(std::string_view key, std::string_view subKey, bool defaultValue = false);
    // Without it a literal sub-key would pick the default-value overload through pointer-to-bool.
    static bool GetBool(std::string_view key, const char* subKey, bool defaultValue = false) {
        return GetBool(key, std::string_view(subKey), defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static float GetFloat(std::string_view key, std::string_view subKey, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static std::string GetString(std::string_view key, std::string_view subKey,
                                 std::string_view defaultValue);
    static int64_t GetLong(std::string_view key, int64_t defaultValue = 0);
    static int64_t GetLong(std::string_view key, std::string_view subKey, int64_t defaultValue = 0);

    static void SetInt(std::string_view key, int32_t value);
    static void SetInt(std::string_view key, std::string_view subKey, int32_t value);
    static void SetBool(std::string_view key, bool value);
    static void SetBool(std::string_view key, std::string_view subKey, bool value);
    static void SetBool(std::string_view key, const char* value) = delete;
    static void SetFloat(std::string_view key, float value);
    static void SetFloat(std::string_view key, std::string_view subKey, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void SetString(std::string_view key, std::string_view subKey, std::string_view value);
    static void SetLong(std::string_view key, int64_t value);
    static void SetLong(std::string_view key, std::string_view subKey, int64_t value);

    // From the key's bucket and from the plain key-value store.
    static void DeleteKey(std::string_view key);
    // From the key's bucket only.
    static void DeleteKey(std::string_view key, std::string_view subKey);
    // Every bucket empties itself and deletes its record.
    static void DeleteAll();
    static void SaveBucketData();
    // While set, saving does nothing.
    static void DontSave(bool value);

    // Writes every marked bucket (one transaction) and flushes the key-value store.
    void Save(bool allowServerSave);
    void AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket = false);
    BucketBase* GetBucketForKey(std::string_view paramKey) const;
    std::string_view CutLegacyKey(std::string_view fullKey) const;
    void HandleBucketServerData(const JsonValue& data, std::string_view bucketKey);
    void HandleLegacyServerData(const JsonTable& data);

    // The copy of the buckets to and from the player's storage on the back end; nothing here, the
    // back end's store does it.
    // The move of legacy data into the market, also after an account swap reloaded the buckets.
    void MoveLegacyDataToMarket() { ProcessMigrationDataToMarket(); }
    virtual void LoadFromServer(std::function<void()> finishLoadCallback) { (void)finishLoadCallback; }
    virtual void SaveToServer() {}

    // Null on an instance that was never initialised (one registered after the first was destroyed).
    BucketStore* GetStore() const { return m_store.get(); }

protected:
    friend class SingletonBehaviour<SaveDataManager>;

    void Init() override;
    virtual bool WantsServerTransfer() const { return false; }
    // The core's buckets; subclasses add theirs around these.
    virtual void CreateBuckets();
    void OnAppPause(bool paused) override;
    // Saves; the quitting flag of the singleton base is deliberately left unset.
    void OnAppQuit() override;
    virtual void ProcessMigrationDataToMarket() {}
    virtual void ProcessUpgradeData() {}
    virtual void TransferAnyDataBetweenBuckets();

private:
    void LoadFromDisk();

    std::unique_ptr<BucketStore> m_store;
    bool m_dontSave = false;
};

} // namespace Core::Utils
