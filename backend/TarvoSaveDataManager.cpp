#include "backend/TarvoSaveDataManager.h"

namespace Tarvo::Utils {

void TarvoSaveDataManager::CreateBuckets() {
    if (Core::Utils::BucketStore* store = GetStore()) {
        store->AddBuckets(BucketKeyTable::BackEndBuckets());
    }
    SaveDataManager::CreateBuckets();
}

void TarvoSaveDataManager::LoadFromServer(std::function<void()> finishLoadCallback) {
    // Nothing is fetched yet: the server copies of the buckets arrive with the back-end client.
    (void)finishLoadCallback;
}

void TarvoSaveDataManager::SaveToServer() {}

} // namespace Tarvo::Utils
