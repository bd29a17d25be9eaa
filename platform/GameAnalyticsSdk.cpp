/*
 * A non-empty key sets the one started flag for the process; an empty key changes nothing, and
 * Reset clears it.
 */
#include "platform/GameAnalyticsSdk.h"

namespace Platform {

namespace {
bool s_initialized = false;
} // namespace

void GameAnalyticsSdk::Initialize(const std::string& gameKey) {
    if (!gameKey.empty()) {
        s_initialized = true;
    }
}

bool GameAnalyticsSdk::IsInitialized() {
    return s_initialized;
}

void GameAnalyticsSdk::Reset() {
    s_initialized = false;
}

} // namespace Platform
