/*
 * Declares the calls for the player's stored data and the options they take. The bucket calls need
 * an options object that names the bucket, while the legacy calls work on a single record and need
 * no name. Each call takes an error and a success callback and returns the string that the queue
 * gives for the request.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"

#include <string>

namespace TarvoRequests {

// The player's storage on the back end: one record per save bucket, and the older single record.
// None of these waits for the freeze flag.
class GameStorage {
public:
    static constexpr const char* MULTI_STORAGE_ENDPOINT = "player-game-multi-storage";
    static constexpr const char* LEGACY_STORAGE_ENDPOINT = "player-game_storage";
    static constexpr const char* STORED_DATA = "stored_data";
    // Marks the legacy record as moved into the buckets.
    static constexpr const char* LECACY_DATA_CLEARED = "LECACY_DATA_CLEARED";

    // Adds no arguments of its own; the bucket name is read by LoadPlayerGameStorage through the
    // getter.
    class StorageLoadOptions : public BaseOptions {
    public:
        explicit StorageLoadOptions(std::string bucketName) : m_bucketName(std::move(bucketName)) {}
        const std::string& GetBucketName() const { return m_bucketName; }

    private:
        std::string m_bucketName;
    };

    // Owns the table to be saved, so the caller's data may change once this is built. UpdateArgs
    // puts the table under STORED_DATA beside the base arguments.
    class StorageSaveOptions : public BaseOptions {
    public:
        StorageSaveOptions(JsonTable data, std::string bucketName)
            : m_storeData(std::move(data)), m_bucketName(std::move(bucketName)) {}
        const std::string& GetBucketName() const { return m_bucketName; }
        void UpdateArgs(JsonTable& args) const override;

    private:
        JsonTable m_storeData;
        std::string m_bucketName;
    };

    static std::string LoadPlayerGameStorage(const StorageLoadOptions& options,
                                             Tarvo::ErrorCallback errorCallback,
                                             Tarvo::HandlerCallback successCallback);
    static std::string SavePlayerGameStorage(const StorageSaveOptions& options,
                                             Tarvo::ErrorCallback errorCallback,
                                             Tarvo::HandlerCallback successCallback);
    static std::string LoadLegacyPlayerGameStorage(const BaseOptions& options,
                                                   Tarvo::ErrorCallback errorCallback,
                                                   Tarvo::HandlerCallback successCallback);
    // Takes no options because the body is fixed: it replaces the stored data with the marker
    // alone.
    static std::string ClearLegacyPlayerGameStorage(Tarvo::ErrorCallback errorCallback,
                                                    Tarvo::HandlerCallback successCallback);

    GameStorage() = delete;
};

} // namespace TarvoRequests
