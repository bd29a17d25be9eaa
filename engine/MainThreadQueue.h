#pragma once

#include <cstddef>
#include <functional>

namespace Engine {

// Work handed to the main thread: HTTP answers, SDK and native callbacks. Post from any thread;
// the application drains the queue once a frame, in arrival order. A callback posted while the
// queue drains runs in the next drain. An exception thrown by a callback is logged and the rest run.
class MainThreadQueue {
public:
    static void Post(std::function<void()> callback);
    // Main thread. Runs what was queued before the call; returns how many ran.
    static std::size_t Drain();
    static std::size_t PendingCount();
    static void Clear();
};

} // namespace Engine
