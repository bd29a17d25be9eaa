#pragma once

#include "core/SingletonBehaviour.h"

#include <cstdint>
#include <string>

// The replay recorder's interface, kept for the gameplay screen: recording never happens, but its two
// analytics events are still sent.
class EveryplayManager : public Core::Utils::SingletonBehaviour<EveryplayManager> {
public:
    static EveryplayManager* Instance() { return SingletonBehaviour::Instance(); }

    bool StartRecording() { return false; }
    bool StopRecording() { return false; }
    void ShowRecording() {}
    static void SendReplayPressedAnalyticEvent(const std::string& method);
    static void SendUploadAnalyticEvent(const std::string& method, int32_t videoID);

protected:
    void Init() override {}
};
