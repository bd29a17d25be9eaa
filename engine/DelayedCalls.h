#pragma once

#include "engine/MethodKey.h"

#include <cstddef>
#include <functional>

namespace Engine {

class Behaviour;

// Calls of a behaviour's methods after a delay on scaled time, found again by (behaviour, method).
// Behaviour::Invoke and friends are the front; the application runs Update once a frame, in the
// routine phase. A call is never run in the frame that scheduled it. Repeating calls run at most
// once a frame and keep their phase (each due time is the previous one plus the interval).
class DelayedCalls {
public:
    // interval <= 0: once.
    static void Schedule(Behaviour* owner, const MethodKey& method, std::function<void()> call, double delay,
                         double interval);
    static void Cancel(const Behaviour* owner, const MethodKey& method);
    static void CancelAll(const Behaviour* owner);
    static bool IsPending(const Behaviour* owner, const MethodKey& method);
    static bool IsPending(const Behaviour* owner);
    static std::size_t PendingCount();

    static void Update();
    static void Clear();
};

} // namespace Engine
