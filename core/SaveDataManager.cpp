/*
 * Static accessors fetch the running manager's BucketStore for a call and forward key, sub-key and
 * value to it; without a store, reads give back the caller's default and writes are dropped. The
 * forms without a sub-key pass an empty one, so both share a single path. Init builds the store,
 * fills it with buckets and loads them from disk, after which the accessors work on memory.
 * Pausing, quitting and SaveBucketData all write through Save, where one flag can block them
 * together.
 */
#include "core/SaveDataManager.h"

#include "backend/PlayerHandler.h"
#include "engine/storage/KeyValueStore.h"
#include "monetisation/UseStatsManager.h"

namespace Core::Utils {

namespace {

// Instance() may create the manager here, so a first read can trigger the whole load. The result
// is null when no manager can be had or when the manager has no store yet. The manager owns the
// store, so callers use the pointer for one call and don't keep it.
BucketStore* Store() {
    SaveDataManager* manager = SaveDataManager::Instance();
    return manager != nullptr ? manager->GetStore() : nullptr;
}

} // namespace

int32_t SaveDataManager::GetInt(std::string_view key, int32_t defaultValue) {
    return GetInt(key, {}, defaultValue);
}

int32_t SaveDataManager::GetInt(std::string_view key, std::string_view subKey, int32_t defaultValue) {
    const BucketStore* store = Store();
    return store != nullptr ? store->GetInt(key, subKey, defaultValue) : defaultValue;
}

bool SaveDataManager::GetBool(std::string_view key, bool defaultValue) {
    // Plain braces would select the const char* overload with a null pointer, and building a
    // string_view from null is undefined; the explicit type selects the string_view overload.
    return GetBool(key, std::string_view(), defaultValue);
}

bool SaveDataManager::GetBool(std::string_view key, std::string_view subKey, bool defaultValue) {
    const BucketStore* store = Store();
    return store != nullptr ? store->GetBool(key, subKey, defaultValue) : defaultValue;
}

float SaveDataManager::GetFloat(std::string_view key, float defaultValue) {
    return GetFloat(key, {}, defaultValue);
}

float SaveDataManager::GetFloat(std::string_view key, std::string_view subKey, float defaultValue) {
    const BucketStore* store = Store();
    return store != nullptr ? store->GetFloat(key, subKey, defaultValue) : defaultValue;
}

std::string SaveDataManager::GetString(std::string_view key, std::string_view defaultValue) {
    return GetString(key, {}, defaultValue);
}

std::string SaveDataManager::GetString(std::string_view key, std::string_view subKey,
                                       std::string_view defaultValue) {
    const BucketStore* store = Store();
    // The default is copied into an owned string, so the result stays valid after the caller's
    // view is gone.
    return store != nullptr ? store->GetString(key, subKey, defaultValue) : std::string(defaultValue);
}

int64_t SaveDataManager::GetLong(std::string_view key, int64_t defaultValue) {
    return GetLong(key, {}, defaultValue);
}

int64_t SaveDataManager::GetLong(std::string_view key, std::string_view subKey, int64_t defaultValue) {
    const BucketStore* store = Store();
    return store != nullptr ? store->GetLong(key, subKey, defaultValue) : defaultValue;
}

void SaveDataManager::SetInt(std::string_view key, int32_t value) {
    SetInt(key, {}, value);
}

void SaveDataManager::SetInt(std::string_view key, std::string_view subKey, int32_t value) {
    if (BucketStore* store = Store()) {
        store->SetInt(key, subKey, value);
    }
}

void SaveDataManager::SetBool(std::string_view key, bool value) {
    // Braces are enough here, unlike in GetBool, because the only three-argument SetBool takes a
    // string_view.
    SetBool(key, {}, value);
}

void SaveDataManager::SetBool(std::string_view key, std::string_view subKey, bool value) {
    if (BucketStore* store = Store()) {
        store->SetBool(key, subKey, value);
    }
}

void SaveDataManager::SetFloat(std::string_view key, float value) {
    SetFloat(key, {}, value);
}

void SaveDataManager::SetFloat(std::string_view key, std::string_view subKey, float value) {
    if (BucketStore* store = Store()) {
        store->SetFloat(key, subKey, value);
    }
}

void SaveDataManager::SetString(std::string_view key, std::string_view value) {
    SetString(key, {}, value);
}

void SaveDataManager::SetString(std::string_view key, std::string_view subKey, std::string_view value) {
    if (BucketStore* store = Store()) {
        store->SetString(key, subKey, value);
    }
}

void SaveDataManager::SetLong(std::string_view key, int64_t value) {
    SetLong(key, {}, value);
}

void SaveDataManager::SetLong(std::string_view key, std::string_view subKey, int64_t value) {
    if (BucketStore* store = Store()) {
        store->SetLong(key, subKey, value);
    }
}

void SaveDataManager::DeleteKey(std::string_view key) {
    if (BucketStore* store = Store()) {
        store->DeleteKey(key);
    }
}

void SaveDataManager::DeleteKey(std::string_view key, std::string_view subKey) {
    if (BucketStore* store = Store()) {
        store->DeleteKey(key, subKey);
    }
}

void SaveDataManager::DeleteAll() {
    if (BucketStore* store = Store()) {
        store->DeleteAll();
    }
}

void SaveDataManager::SaveBucketData() {
    // Goes through the manager instead of Store() so that the m_dontSave check in Save applies.
    // Passing false rules out a server copy whatever the subclass wants.
    if (SaveDataManager* manager = Instance()) {
        manager->Save(false);
    }
}

// The flag belongs to the instance and holds until it is set back to false. It also blocks the
// saves on pause and quit, but setters still change the values in memory.
void SaveDataManager::DontSave(bool value) {
    if (SaveDataManager* manager = Instance()) {
        manager->m_dontSave = value;
    }
}

void SaveDataManager::Save(bool allowServerSave) {
    if (m_dontSave || !m_store) {
        return;
    }
    // The local write comes first and happens whether or not a server copy follows.
    m_store->Save();
    // The transfer is off in this build (WantsServerTransfer), so only the account swap copies buckets.
    if (WantsServerTransfer() && allowServerSave && PlayerHandler::IsInitialized() &&
        PlayerHandler::HasAuthPlayer()) {
        SaveToServer();
    }
}

// Takes ownership of the bucket; when there is no store, the bucket is destroyed on return.
void SaveDataManager::AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket) {
    if (m_store) {
        m_store->AddBucket(std::move(bucket), allowReplaceBucket);
    }
}

BucketBase* SaveDataManager::GetBucketForKey(std::string_view paramKey) const {
    return m_store ? m_store->GetBucketForKey(paramKey) : nullptr;
}

// Without a store the key comes back uncut, as a view of the caller's own characters, so it must
// not outlive them.
std::string_view SaveDataManager::CutLegacyKey(std::string_view fullKey) const {
    return m_store ? m_store->CutLegacyKey(fullKey) : fullKey;
}

void SaveDataManager::HandleBucketServerData(const JsonValue& data, std::string_view bucketKey) {
    if (m_store) {
        m_store->HandleBucketServerData(data, bucketKey);
    }
}

void SaveDataManager::HandleLegacyServerData(const JsonTable& data) {
    if (m_store) {
        m_store->HandleLegacyServerData(data);
    }
}

// The store must exist before the other steps, since CreateBuckets and LoadFromDisk use m_store
// without a check. Keys are registered after the virtual CreateBuckets, so a subclass's buckets
// are already present. The singleton base sets the instance and its initialised flag before
// calling this, so static accessors used during loading reach this same store and don't start a
// second Init.
void SaveDataManager::Init() {
    m_store = std::make_unique<BucketStore>(Engine::KeyValueStore::Current());
    CreateBuckets();
    m_store->RegisterKeys();
    LoadFromDisk();
    if (WantsServerTransfer() && PlayerHandler::HasAuthPlayer()) {
        // Runs after the disk load, so local values are already in place; null means that nobody
        // waits for the end of the transfer.
        LoadFromServer(nullptr);
    }
}

void SaveDataManager::CreateBuckets() {
    m_store->AddBuckets(BucketKeyTable::CoreBuckets());
}

void SaveDataManager::OnAppPause(bool paused) {
    // The base handles both directions; only going to the background saves, and returning writes
    // nothing.
    SingletonBehaviour::OnAppPause(paused);
    if (paused) {
        // The session's foreground time goes into the buckets that are written now.
        if (UseStatsManager::IsInitialized()) {
            UseStatsManager::SaveDataForApplicationPause();
        }
        Save(true);
    }
}

void SaveDataManager::OnAppQuit() {
    Save(true);
}

void SaveDataManager::TransferAnyDataBetweenBuckets() {
    if (m_store) {
        m_store->TransferAnyDataBetweenBuckets();
    }
}

// The order matters. The legacy record is read before the buckets load and processed after them,
// so its data meets loaded buckets. Old keys are removed only after the moves and transfers, which
// can therefore still read them. The two hooks at the end see the settled result; they do nothing
// unless a subclass overrides them.
void SaveDataManager::LoadFromDisk() {
    m_store->ReadLegacyRecord();
    m_store->LoadBuckets();
    m_store->ProcessLegacyData();
    m_store->MoveKeysOutOfDefaultBucket();
    TransferAnyDataBetweenBuckets();
    m_store->RemoveAnyOldKeys();
    ProcessMigrationDataToMarket();
    ProcessUpgradeData();
}

} // namespace Core::Utils
