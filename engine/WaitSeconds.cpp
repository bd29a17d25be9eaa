/*
 * Suspends the coroutine by handing its handle to the scheduler as a SECONDS wait.
 */
#include "engine/WaitSeconds.h"

#include "engine/RoutineScheduler.h"

namespace Engine {

bool WaitSeconds::await_suspend(std::coroutine_handle<> routine) const {
    return RoutineScheduler::Suspend(routine, RoutineTask::Wait::SECONDS, seconds);
}

} // namespace Engine
