/*
 * Holds timed method calls in one list and runs those that are due once per Update. Cancelling
 * marks an entry dead; dead entries are erased only when no walk is running, so the indexes a walk
 * uses stay valid. Update moves each function out of its entry before running it, since the call
 * may schedule, cancel or query other calls on the same list.
 */
#include "engine/DelayedCalls.h"

#include "engine/Behaviour.h"
#include "engine/DispatchScope.h"
#include "engine/Log.h"
#include "engine/Time.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace Engine {
namespace {

struct Call {
    const Behaviour* owner = nullptr;
    MethodKey method;
    std::function<void()> run;
    double due = 0.0;
    // Above zero the call repeats; zero or less means it runs once.
    double interval = 0.0;
    // Update needs a later frame than this, so even a zero delay waits for the next frame.
    int64_t scheduledFrame = 0;
    bool dead = false;
};

struct CallsState {
    std::vector<Call> calls;
    int walkDepth = 0;
    bool holes = false;
};

CallsState& State() {
    static CallsState s;
    return s;
}

void Compact() {
    CallsState& s = State();
    s.calls.erase(std::remove_if(s.calls.begin(), s.calls.end(), [](const Call& call) { return call.dead; }),
                  s.calls.end());
    s.holes = false;
}

// Marks matching entries and erases them at once when no walk is running; otherwise the outermost
// Update erases them as it ends.
template <class Match>
void Drop(Match&& match) {
    CallsState& s = State();
    for (Call& call : s.calls) {
        if (!call.dead && match(call)) {
            call.dead = true;
            s.holes = true;
        }
    }
    if (s.walkDepth == 0 && s.holes) {
        Compact();
    }
}

// An exception is logged and goes no further, so the remaining calls still run and a repeating
// call stays scheduled.
void Run(std::function<void()>& run, const Behaviour* owner) {
    try {
        run();
    } catch (const std::exception& error) {
        Log::Error("a delayed call on \"" + owner->GetName() + "\" threw: " + error.what());
    } catch (...) {
        Log::Error("a delayed call on \"" + owner->GetName() + "\" threw");
    }
}

} // namespace

void DelayedCalls::Schedule(Behaviour* owner, const MethodKey& method, std::function<void()> call,
                            double delay, double interval) {
    // An owner being destroyed is refused because its CancelAll may already have run, and nothing
    // would then drop the new entry.
    if (owner == nullptr || owner->IsBeingDestroyed() || !call) {
        return;
    }
    Call entry;
    entry.owner = owner;
    entry.method = method;
    entry.run = std::move(call);
    // A negative delay counts as zero.
    entry.due = Time::TimeSinceStart() + std::max(0.0, delay);
    entry.interval = interval;
    entry.scheduledFrame = Time::FrameCount();
    State().calls.push_back(std::move(entry));
}

void DelayedCalls::Cancel(const Behaviour* owner, const MethodKey& method) {
    Drop([&](const Call& call) { return call.owner == owner && call.method == method; });
}

void DelayedCalls::CancelAll(const Behaviour* owner) {
    Drop([&](const Call& call) { return call.owner == owner; });
}

bool DelayedCalls::IsPending(const Behaviour* owner, const MethodKey& method) {
    const auto& calls = State().calls;
    return std::any_of(calls.begin(), calls.end(), [&](const Call& call) {
        return !call.dead && call.owner == owner && call.method == method;
    });
}

bool DelayedCalls::IsPending(const Behaviour* owner) {
    const auto& calls = State().calls;
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& call) { return !call.dead && call.owner == owner; });
}

std::size_t DelayedCalls::PendingCount() {
    const auto& calls = State().calls;
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [](const Call& call) { return !call.dead; }));
}

void DelayedCalls::Update() {
    CallsState& s = State();
    DispatchScope scope;
    if (s.walkDepth == 0 && s.holes) {
        Compact();
    }
    ++s.walkDepth;
    const int64_t frame = Time::FrameCount();
    const double now = Time::TimeSinceStart();
    // Calls scheduled while running are not visited; the vector may grow, so index it and never
    // hold a reference across a call.
    const std::size_t count = s.calls.size();
    for (std::size_t i = 0; i < count; ++i) {
        Call& call = s.calls[i];
        if (call.dead || frame <= call.scheduledFrame || now + Time::WAIT_TOLERANCE < call.due) {
            continue;
        }
        const Behaviour* owner = call.owner;
        // A call that schedules another can make the vector reallocate, which would move the
        // function while it is running; the local copy stays put.
        std::function<void()> run = std::move(call.run);
        const bool repeating = call.interval > 0.0;
        if (repeating) {
            // Counting from the due time avoids drift: due at 1.0 with interval 0.5 and run at
            // 1.01, the next is due at 1.5, not 1.51. If the frame comes at 3.2 instead, 1.5 has
            // passed too, so the next becomes 3.7.
            call.due += call.interval;
            // After a long frame, skip the missed repeats rather than firing them in a burst.
            if (call.due + Time::WAIT_TOLERANCE <= now) {
                call.due = now + call.interval;
            }
        } else {
            // Marked before it runs, so the method sees itself as no longer pending and can
            // schedule itself again as a new entry.
            call.dead = true;
            s.holes = true;
        }
        Run(run, owner);
        // The entry is looked up again by index, as the reference may be stale by now. A call that
        // cancelled itself is dead and does not get its function back.
        if (repeating && !s.calls[i].dead) {
            s.calls[i].run = std::move(run);
        }
    }
    if (--s.walkDepth == 0 && s.holes) {
        Compact();
    }
}

void DelayedCalls::Clear() {
    CallsState& s = State();
    s.calls.clear();
    s.holes = false;
}

} // namespace Engine
