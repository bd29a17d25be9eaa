#pragma once

#include "core/SaveDataManager.h"

namespace Tarvo::Utils {

// The save store with the back end's buckets; the transfer of buckets to and from the back end
// belongs here too.
class TarvoSaveDataManager : public Core::Utils::SaveDataManager {
public:
    // None when the running store is not a TarvoSaveDataManager.
    static TarvoSaveDataManager* Instance() { return GetTypedInstance<TarvoSaveDataManager>(); }

protected:
    // The back end's buckets first, then the core's.
    void CreateBuckets() override;
    void LoadFromServer(std::function<void()> finishLoadCallback) override;
    void SaveToServer() override;
};

} // namespace Tarvo::Utils
