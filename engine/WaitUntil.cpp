/*
 * Hands the scheduler the coroutine and a pointer to this awaiter's own predicate.
 */
#include "engine/WaitUntil.h"

#include "engine/RoutineScheduler.h"

namespace Engine {

bool WaitUntil::await_suspend(std::coroutine_handle<> routine) const {
    return RoutineScheduler::Suspend(routine, RoutineTask::Wait::UNTIL, 0.0, &predicate);
}

} // namespace Engine
