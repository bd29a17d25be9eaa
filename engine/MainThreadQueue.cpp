/*
 * Carries callbacks from any thread to the main thread through two vectors. Post appends to
 * pending under the mutex; Drain swaps pending into draining and runs that batch without the lock,
 * so a callback may itself call Post. The count returned includes callbacks that threw.
 */
#include "engine/MainThreadQueue.h"

#include "engine/DispatchScope.h"
#include "engine/Log.h"

#include <exception>
#include <mutex>
#include <vector>

namespace Engine {
namespace {

struct QueueState {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    // Only the main thread touches these. Both vectors keep their capacity between frames.
    std::vector<std::function<void()>> draining;
    bool isDraining = false;
};

QueueState& State() {
    static QueueState s;
    return s;
}

} // namespace

void MainThreadQueue::Post(std::function<void()> callback) {
    if (!callback) {
        return;
    }
    QueueState& s = State();
    std::lock_guard lock(s.mutex);
    s.pending.push_back(std::move(callback));
}

std::size_t MainThreadQueue::Drain() {
    QueueState& s = State();
    // A callback that drains again would run later callbacks ahead of their turn.
    if (s.isDraining) {
        return 0;
    }
    {
        std::lock_guard lock(s.mutex);
        if (s.pending.empty()) {
            return 0;
        }
        // The swap hands pending the emptied buffer of the last drain, so posting threads wait for
        // no callback and reuse its capacity.
        s.draining.swap(s.pending);
    }
    DispatchScope scope;
    s.isDraining = true;
    const std::size_t count = s.draining.size();
    for (std::size_t i = 0; i < count; ++i) {
        try {
            s.draining[i]();
        } catch (const std::exception& error) {
            Log::Error(std::string("a main-thread callback threw: ") + error.what());
        } catch (...) {
            Log::Error("a main-thread callback threw");
        }
    }
    // Destroys the callbacks and what they captured while isDraining is still set, so a destructor
    // that calls Drain gets 0.
    s.draining.clear();
    s.isDraining = false;
    return count;
}

std::size_t MainThreadQueue::PendingCount() {
    QueueState& s = State();
    std::lock_guard lock(s.mutex);
    return s.pending.size();
}

void MainThreadQueue::Clear() {
    QueueState& s = State();
    // Declared outside the locked block: the callbacks are destroyed after unlocking, and a
    // captured object's destructor may then call Post without deadlock.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(s.mutex);
        dropped.swap(s.pending);
    }
    s.draining.clear();
}

} // namespace Engine
