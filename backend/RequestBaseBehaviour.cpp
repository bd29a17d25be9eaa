/*
 * Ties requests, image downloads and delayed actions to the life of one behaviour. Facades and
 * image keys are collected as they are registered or recorded, and OnDestroyed cancels them
 * through CancelRequests. Delays run as coroutines started with StartRoutine.
 */
#include "backend/RequestBaseBehaviour.h"

#include "backend/BaseServer.h"
#include "core/WebImage.h"

namespace Core::Utils {

// The loop walks the live list, so a facade must not register or unregister from inside its own
// CancelRequests.
void RequestBaseBehaviour::CancelRequests() {
    // The facade list stays: a facade cancels its group again if asked again.
    for (BaseServer* server : m_serversObject) {
        server->CancelRequests();
    }
    // Keys are not removed when a download ends, so those of finished downloads are passed on here
    // too.
    for (const std::string& key : m_imageRequests) {
        WebImage::CancelRequest(key);
    }
    m_imageRequests.clear();
}

void RequestBaseBehaviour::RegisterServer(BaseServer* server) {
    if (server != nullptr) {
        m_serversObject.push_back(server);
    }
}

void RequestBaseBehaviour::UnregisterServer(BaseServer* server) {
    // RegisterServer does not check for duplicates; this removes every copy of the pointer.
    std::erase(m_serversObject, server);
}

void RequestBaseBehaviour::RecordImageRequest(const std::string& cancelKey) {
    if (!cancelKey.empty()) {
        m_imageRequests.push_back(cancelKey);
    }
}

void RequestBaseBehaviour::ImageRequest(const std::string& url, WebImage::SuccessCallback callback,
                                        WebImage::FailedCallback failedCallback,
                                        WebImage::ProgressCallback progressCallback,
                                        const std::string& cancelKey, float requestTimeout) {
    // Recorded first, so the key is already listed if a callback runs during the call.
    RecordImageRequest(cancelKey);
    WebImage::Request(url, std::move(callback), std::move(failedCallback), std::move(progressCallback),
                      cancelKey, requestTimeout);
}

void RequestBaseBehaviour::RunActionAfterDelay(float delay, std::function<void()> action) {
    StartRoutine(DelayedAction(delay, std::move(action)));
}

void RequestBaseBehaviour::RunActionAfterFrame(int frames, std::function<void()> action) {
    if (frames <= 0) {
        if (action) {
            action();
        }
        return;
    }
    StartRoutine(FrameDelayedAction(frames, std::move(action)));
}

// The action is taken by value so that it lives in the coroutine frame across the wait, when the
// caller's copy may be gone.
Engine::Routine RequestBaseBehaviour::DelayedAction(float delay, std::function<void()> action) {
    co_await Engine::WaitSeconds{delay};
    if (action) {
        action();
    }
}

Engine::Routine RequestBaseBehaviour::FrameDelayedAction(int frames, std::function<void()> action) {
    // With frames = 2 this waits for two frame ends and then runs the action.
    for (int i = 0; i < frames; ++i) {
        co_await Engine::EndOfFrame{};
    }
    if (action) {
        action();
    }
}

void RequestBaseBehaviour::OnDestroyed() {
    BaseBehaviour::OnDestroyed();
    // The call is virtual, so a derived class's override takes part in the teardown.
    CancelRequests();
}

} // namespace Core::Utils
