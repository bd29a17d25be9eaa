/*
 * Builds the requests that read and write the player's stored data and puts them on the server's
 * queue. The four public calls differ in method, endpoint, action and options, and all go through
 * Queue, which returns the string QueueRequest gives it. The options write their own arguments
 * through the virtual UpdateArgs, and each override calls the base version first so the common
 * arguments stay in the request.
 */
#include "backend/GameStorageRequests.h"

#include "backend/Server.h"

namespace TarvoRequests {

namespace {

std::string Queue(const char* method, const char* endpoint, const std::string& action,
                  const BaseOptions& options, Tarvo::ErrorCallback errorCallback,
                  Tarvo::HandlerCallback successCallback) {
    auto request = std::make_shared<Tarvo::Request>();
    request->method = method;
    request->endpoint = endpoint;
    // The legacy endpoint has no bucket; its callers pass an empty string and the request's action
    // stays as constructed.
    if (!action.empty()) {
        request->action = action;
    }
    request->ignoreFrozenRequestsFlag = true;
    // The arguments are written before the request is queued, and the options are not handed on,
    // so a caller may pass a temporary, as ClearLegacyPlayerGameStorage does.
    options.UpdateArgs(request->requestData.args);
    return Tarvo::Server::Instance()->QueueRequest(request, options.requestGroupId, std::move(errorCallback),
                                                   std::move(successCallback), nullptr, options.cacheTimeOut,
                                                   nullptr, -1.f);
}

// The clearing PUT's own options: the defaults with the marker as the stored data.
class ClearLegacyOptions : public BaseOptions {
public:
    void UpdateArgs(JsonTable& args) const override {
        BaseOptions::UpdateArgs(args);
        // Sends {"stored_data": {"LECACY_DATA_CLEARED": true}}. The spelling of the marker is part
        // of the stored data, so changing it would no longer match records already marked.
        args.Set(GameStorage::STORED_DATA, JsonTable{{GameStorage::LECACY_DATA_CLEARED, true}});
    }
};

} // namespace

void GameStorage::StorageSaveOptions::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    args.Set(STORED_DATA, m_storeData);
}

std::string GameStorage::LoadPlayerGameStorage(const StorageLoadOptions& options,
                                               Tarvo::ErrorCallback errorCallback,
                                               Tarvo::HandlerCallback successCallback) {
    // The bucket name travels as the action and not among the arguments, for loading and saving
    // alike.
    return Queue("GET", MULTI_STORAGE_ENDPOINT, options.GetBucketName(), options, std::move(errorCallback),
                 std::move(successCallback));
}

std::string GameStorage::SavePlayerGameStorage(const StorageSaveOptions& options,
                                               Tarvo::ErrorCallback errorCallback,
                                               Tarvo::HandlerCallback successCallback) {
    return Queue("PUT", MULTI_STORAGE_ENDPOINT, options.GetBucketName(), options, std::move(errorCallback),
                 std::move(successCallback));
}

std::string GameStorage::LoadLegacyPlayerGameStorage(const BaseOptions& options,
                                                     Tarvo::ErrorCallback errorCallback,
                                                     Tarvo::HandlerCallback successCallback) {
    return Queue("GET", LEGACY_STORAGE_ENDPOINT, std::string(), options, std::move(errorCallback),
                 std::move(successCallback));
}

std::string GameStorage::ClearLegacyPlayerGameStorage(Tarvo::ErrorCallback errorCallback,
                                                      Tarvo::HandlerCallback successCallback) {
    return Queue("PUT", LEGACY_STORAGE_ENDPOINT, std::string(), ClearLegacyOptions(),
                 std::move(errorCallback), std::move(successCallback));
}

} // namespace TarvoRequests
