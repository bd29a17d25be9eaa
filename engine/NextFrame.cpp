/*
 * Parks the awaiting routine with RoutineScheduler; a false result resumes it at once.
 */
#include "engine/NextFrame.h"

#include "engine/RoutineScheduler.h"

namespace Engine {

bool NextFrame::await_suspend(std::coroutine_handle<> routine) const {
    return RoutineScheduler::Suspend(routine, RoutineTask::Wait::NEXT_FRAME);
}

} // namespace Engine
