#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

// Operating-system notices that are not behaviour hooks: the system running short of memory (SDL
// reports it on the platforms that have the notice). Main thread.
class SystemEvents {
public:
    using ListenerId = std::uint64_t;

    static ListenerId AddLowMemoryListener(std::function<void()> listener);
    static void RemoveLowMemoryListener(ListenerId id);
    // Calls every listener, on a copy of the list, so one may leave while it runs.
    static void RaiseLowMemory();
};

} // namespace Engine
