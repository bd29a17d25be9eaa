#include "backend/RequestBaseBehaviour.h"

namespace Core::Utils {
namespace {

// The remote image cache answers here once it exists; until then no download is ever running.
void CancelImageRequest(const std::string& cancelKey) {
    (void)cancelKey;
}

} // namespace

void RequestBaseBehaviour::CancelRequests() {
    // Registered request facades cancel their groups here once the request client exists.
    for (const std::string& key : m_imageRequests) {
        CancelImageRequest(key);
    }
    m_imageRequests.clear();
}

void RequestBaseBehaviour::RecordImageRequest(const std::string& cancelKey) {
    if (!cancelKey.empty()) {
        m_imageRequests.push_back(cancelKey);
    }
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

Engine::Routine RequestBaseBehaviour::DelayedAction(float delay, std::function<void()> action) {
    co_await Engine::WaitSeconds{delay};
    if (action) {
        action();
    }
}

Engine::Routine RequestBaseBehaviour::FrameDelayedAction(int frames, std::function<void()> action) {
    for (int i = 0; i < frames; ++i) {
        co_await Engine::EndOfFrame{};
    }
    if (action) {
        action();
    }
}

void RequestBaseBehaviour::OnDestroyed() {
    BaseBehaviour::OnDestroyed();
    CancelRequests();
}

} // namespace Core::Utils
