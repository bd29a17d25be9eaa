/*
 * Suspends the coroutine by handing its handle to the scheduler as a REAL_SECONDS wait.
 */
#include "engine/WaitRealSeconds.h"

#include "engine/RoutineScheduler.h"

namespace Engine {

bool WaitRealSeconds::await_suspend(std::coroutine_handle<> routine) const {
    return RoutineScheduler::Suspend(routine, RoutineTask::Wait::REAL_SECONDS, seconds);
}

} // namespace Engine
