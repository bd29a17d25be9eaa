/*
 * Parks an awaiting routine with RoutineScheduler, whose bool answer decides whether it really
 * suspends.
 */
#include "engine/EndOfFrame.h"

#include "engine/RoutineScheduler.h"

namespace Engine {

bool EndOfFrame::await_suspend(std::coroutine_handle<> routine) const {
    return RoutineScheduler::Suspend(routine, RoutineTask::Wait::END_OF_FRAME);
}

} // namespace Engine
