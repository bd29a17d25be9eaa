#include "core/DorixSaveManager.h"

void DorixSaveManager::SendHighScoreUpdatedEvent(int score) {
    if (!HighScoreUpdated.Empty()) {
        HighScoreUpdated.Send(score);
    }
}

void DorixSaveManager::CreateBuckets() {
    TarvoSaveDataManager::CreateBuckets();
    if (Core::Utils::BucketStore* store = GetStore()) {
        store->AddBuckets(BucketKeyTable::GameBuckets());
    }
}
