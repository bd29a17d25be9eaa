#include "core/BucketStats.h"

#include "backend/Server.h"

void BucketStats::ProcessDataFromDisk() {
    if (IsNewVersion()) {
        SetValue(SESSIONS_PLAYED_THIS_VERSION, JsonValue(0));
    }
}

bool BucketStats::IsNewVersion() {
    // Asking must not create the client: the store is also opened without one.
    return Tarvo::Server::IsInitialized() && Tarvo::Server::Instance() != nullptr &&
           Tarvo::Server::Instance()->IsNewVersion();
}
