#pragma once

#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {

class Behaviour;

// One started routine: the outermost frame (owned) and the innermost one waiting.
struct RoutineTask {
    enum class Wait { NONE, NEXT_FRAME, SECONDS, REAL_SECONDS, UNTIL, END_OF_FRAME };

    Routine::Handle root;
    std::coroutine_handle<> leaf;
    Behaviour* owner = nullptr;
    Wait wait = Wait::NONE;
    int64_t eligibleFrame = 0;
    double target = 0.0;
    const std::function<bool()>* predicate = nullptr;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

// Runs routines for behaviours. A routine that is executing when it is stopped (it stopped or
// destroyed its own behaviour) finishes its current step and is freed at its next wait; it never
// resumes. Walking the waiting routines allocates nothing.
class RoutineScheduler {
public:
    static RoutineHandle Start(Behaviour* owner, Routine routine);
    // Stops the routine when it belongs to owner.
    static void Stop(const RoutineHandle& handle, const Behaviour* owner);
    static void StopAll(const Behaviour* owner);
    static bool IsRunning(const RoutineTask& task);
    static std::size_t RunningCount();
    static std::size_t RunningCount(const Behaviour* owner);

    // For the awaitables: parks the routine executing now. False (the routine goes on at once) when
    // no routine is executing, which is logged.
    static bool Suspend(std::coroutine_handle<> leaf, RoutineTask::Wait wait, double seconds = 0.0,
                        const std::function<bool()>* predicate = nullptr);

    // The application's routine phase: next-frame, time and until waits.
    static void ResumeWaiting();
    // The application's end-of-frame phase.
    static void ResumeEndOfFrame();
    // Frees every routine frame without running it (tests, shutdown).
    static void Clear();

private:
    static void Resume(const std::shared_ptr<RoutineTask>& task);
    static void Finish(const std::shared_ptr<RoutineTask>& task);
    static bool IsDue(RoutineTask& task, bool endOfFrame);
    template <class F>
    static void Walk(F&& visit);
};

} // namespace Engine
