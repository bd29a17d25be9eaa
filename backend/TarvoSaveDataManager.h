#pragma once

#include "core/SaveDataManager.h"

#include <functional>
#include <memory>

namespace Tarvo::Utils {

// The save store with the back end's buckets, and the copy of every bucket to and from the
// player's storage on the back end (after a one-time move of the older single record into the
// buckets).
class TarvoSaveDataManager : public Core::Utils::SaveDataManager {
public:
    // None when the running store is not a TarvoSaveDataManager.
    static TarvoSaveDataManager* Instance() { return GetTypedInstance<TarvoSaveDataManager>(); }

    // Fetches the legacy record, then every bucket's record; the callback runs once every bucket
    // has answered (a newer download replaces a waiting callback). With the transfer switched off
    // in the settings nothing is fetched and the callback runs at once.
    void LoadFromServer(std::function<void()> finishLoadCallback) override;
    // Sends every bucket that changed since it was last sent.
    void SaveToServer() override;
    void ClearLegacyServerData();

protected:
    // The back end's buckets first, then the core's.
    void CreateBuckets() override;

private:
    void CheckAllBucketsAnswered();

    std::function<void()> m_finishedLoadingDataCallback;
    // Answers reach the store only while it lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Tarvo::Utils
