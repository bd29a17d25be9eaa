/*
 * Copies save buckets between the local store and the player's storage on the back end. A download
 * asks for the legacy record first and then for each bucket; every bucket answer, failed or not,
 * sets that bucket's flag, and once all flags are set the waiting callback runs. An upload sends
 * the buckets that ask to be saved. Requests may finish after the manager is gone, so handlers
 * that use it first test a token that dies with it.
 */
#include "backend/TarvoSaveDataManager.h"

#include "backend/GameStorage.h"
#include "backend/GameStorageRequests.h"
#include "backend/ResponseObjectHandler.h"
#include "settings/GameSettingsManager.h"

namespace Tarvo::Utils {

namespace {

// Missing settings count as switched off, whether it is the manager, the settings or their save
// section that is not there yet.
bool TransferSwitchedOn() {
    GameSettingsManager* manager = GameSettingsManager::Instance();
    if (manager == nullptr) {
        return false;
    }
    const auto& settings = manager->GetGameSettings();
    return settings && settings->saveDataManagerSettings &&
           settings->saveDataManagerSettings->sendDataToServer;
}

// Accepts a null answer, which is how a failed bucket request is passed on in LoadFromServer.
std::shared_ptr<TarvoObjects::GameStorage> FirstHit(const std::shared_ptr<ResponseObjectHandler>& answer) {
    return answer ? answer->GetHitFromIndex<TarvoObjects::GameStorage>(0) : nullptr;
}

} // namespace

void TarvoSaveDataManager::CreateBuckets() {
    if (Core::Utils::BucketStore* store = GetStore()) {
        store->AddBuckets(BucketKeyTable::BackEndBuckets());
    }
    SaveDataManager::CreateBuckets();
}

void TarvoSaveDataManager::LoadFromServer(std::function<void()> finishLoadCallback) {
    if (!TransferSwitchedOn()) {
        // A caller waiting to continue (the account swap) is not left waiting for ever.
        if (finishLoadCallback) {
            finishLoadCallback();
        }
        return;
    }
    // The base gets no callback, because the caller's must wait here until the buckets have
    // answered.
    SaveDataManager::LoadFromServer(nullptr);
    // A download started without a callback leaves an earlier waiting one in place.
    if (finishLoadCallback) {
        m_finishedLoadingDataCallback = std::move(finishLoadCallback);
    }
    // The handlers hold only a weak reference, so they do not keep the token alive and can tell
    // when the manager has been destroyed.
    std::weak_ptr<bool> alive = m_alive;
    auto fetchBuckets = [this, alive] {
        if (alive.expired() || GetStore() == nullptr) {
            return;
        }
        std::vector<std::string> keys;
        // All flags are cleared before the first request goes out. Otherwise, in a second
        // download, the first answer would find the other buckets still flagged from the last one
        // and run the callback too soon. The keys are copied so that the request loop does not
        // walk the store's own list.
        for (const auto& bucket : GetStore()->GetBuckets()) {
            bucket->SetRecievedServerDataFlag(false);
            keys.emplace_back(bucket->GetBucketKey());
        }
        for (const std::string& key : keys) {
            auto answered = [this, alive, key](const std::shared_ptr<ResponseObjectHandler>& answer) {
                if (alive.expired() || GetStore() == nullptr) {
                    return;
                }
                if (BucketBase* bucket = GetStore()->GetBucket(key)) {
                    bucket->SetRecievedServerDataFlag(true);
                }
                if (std::shared_ptr<TarvoObjects::GameStorage> hit = FirstHit(answer); hit && hit->data) {
                    HandleBucketServerData(JsonValue(*hit->data), hit->storageKey.value_or(key));
                }
                // Comes after the data is handed over, so the last bucket's data has been dealt
                // with before the callback runs.
                CheckAllBucketsAnswered();
            };
            // An error is treated as an answer without data, so one failed bucket does not hold up
            // the callback.
            TarvoRequests::GameStorage::LoadPlayerGameStorage(
                TarvoRequests::GameStorage::StorageLoadOptions(key),
                [answered](const ErrorTable&) { answered(nullptr); }, answered);
        }
    };
    // The buckets are requested from inside both handlers, so legacy data is handled before any
    // bucket's own record arrives, and a failed legacy request still lets the download go on.
    TarvoRequests::GameStorage::LoadLegacyPlayerGameStorage(
        TarvoRequests::BaseOptions(), [fetchBuckets](const ErrorTable&) { fetchBuckets(); },
        [this, alive, fetchBuckets](const std::shared_ptr<ResponseObjectHandler>& answer) {
            if (alive.expired()) {
                return;
            }
            std::shared_ptr<TarvoObjects::GameStorage> hit = FirstHit(answer);
            if (hit && hit->data && !hit->data->Contains(TarvoRequests::GameStorage::LECACY_DATA_CLEARED)) {
                HandleLegacyServerData(*hit->data);
                // The back end keeps only the marker, so the move runs once per player.
                TarvoRequests::GameStorage::ClearLegacyPlayerGameStorage(nullptr, nullptr);
            }
            fetchBuckets();
        });
}

void TarvoSaveDataManager::CheckAllBucketsAnswered() {
    if (!m_finishedLoadingDataCallback || GetStore() == nullptr) {
        return;
    }
    for (const auto& bucket : GetStore()->GetBuckets()) {
        if (!bucket->GetRecievedServerDataFlag()) {
            return;
        }
    }
    std::function<void()> callback = std::move(m_finishedLoadingDataCallback);
    // Cleared before the call, since a moved-from function has no specified state. Clearing it
    // afterwards would wipe a callback set by a new download that this one starts.
    m_finishedLoadingDataCallback = nullptr;
    callback();
}

void TarvoSaveDataManager::SaveToServer() {
    // The base's save runs even when the transfer is switched off.
    SaveDataManager::SaveToServer();
    if (!TransferSwitchedOn() || GetStore() == nullptr) {
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    for (const auto& bucket : GetStore()->GetBuckets()) {
        if (!bucket->ShouldSaveToCloud()) {
            continue;
        }
        // The compressed form is sent where the bucket gives one, otherwise its plain data.
        std::optional<JsonTable> record = bucket->GetCompressedData();
        // An own copy of the key, as the error handler looks the bucket up again by it later.
        const std::string key(bucket->GetBucketKey());
        // A failed upload marks the bucket again, so this version is sent with the next save.
        TarvoRequests::GameStorage::SavePlayerGameStorage(
            TarvoRequests::GameStorage::StorageSaveOptions(record ? std::move(*record) : bucket->GetData(),
                                                           key),
            [this, alive, key](const ErrorTable&) {
                if (alive.expired() || GetStore() == nullptr) {
                    return;
                }
                if (BucketBase* failed = GetStore()->GetBucket(key)) {
                    failed->MarkForCloudSave();
                }
            },
            nullptr);
    }
}

void TarvoSaveDataManager::ClearLegacyServerData() {
    TarvoRequests::GameStorage::ClearLegacyPlayerGameStorage(nullptr, nullptr);
}

} // namespace Tarvo::Utils
