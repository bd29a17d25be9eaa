/*
 * Reports a pressed or a shared replay as one analytics event each; the method text passes through
 * the Dispatcher's filter on its way.
 */
#include "monetisation/EveryplayManager.h"

#include "monetisation/Dispatcher.h"

void EveryplayManager::SendReplayPressedAnalyticEvent(const std::string& method) {
    Core::Analytics::Dispatcher::SendEvent("replay_moment_clicked", "method", JsonValue(method));
}

void EveryplayManager::SendUploadAnalyticEvent(const std::string& method, int32_t videoID) {
    Core::Analytics::Dispatcher::SendEvent("replay_moment_shared",
                                           {{"method", method}, {"video_id", videoID}});
}
