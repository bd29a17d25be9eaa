/*
 * Runs coroutine routines step by step from one shared task list. Start adds a task and runs its
 * first step through Resume. When a step awaits an engine wait, Suspend records the wait on the
 * current task. Later ResumeWaiting or ResumeEndOfFrame walks the list, asks IsDue and resumes the
 * tasks that are due. A task ends in Finish, which destroys its frame and either erases the entry
 * or, during a walk, leaves it marked until the outermost walk is over.
 */
#include "engine/RoutineScheduler.h"

#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/DispatchScope.h"
#include "engine/Log.h"
#include "engine/Time.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace Engine {
namespace {

// current is the task whose step is executing, null between steps. walkDepth counts nested walks,
// and holes says that finished tasks still sit in the list.
struct SchedulerState {
    std::vector<std::shared_ptr<RoutineTask>> tasks;
    RoutineTask* current = nullptr;
    int walkDepth = 0;
    bool holes = false;
};

SchedulerState& State() {
    static SchedulerState s;
    return s;
}

// Moves entries, so it must run only at walk depth 0; a walk in progress relies on its indexes
// staying put.
void Compact() {
    SchedulerState& s = State();
    s.tasks.erase(
        std::remove_if(s.tasks.begin(), s.tasks.end(), [](const auto& task) { return task->finished; }),
        s.tasks.end());
    s.holes = false;
}

std::string OwnerName(const RoutineTask& task) {
    return task.owner != nullptr ? task.owner->GetName() : std::string();
}

} // namespace

bool RoutineHandle::IsRunning() const {
    const std::shared_ptr<RoutineTask> task = m_task.lock();
    return task && RoutineScheduler::IsRunning(*task);
}

// Compares the control blocks rather than locked pointers, so two handles to one routine stay
// equal after its task is freed. Two empty handles are equal too.
bool RoutineHandle::operator==(const RoutineHandle& other) const {
    return !m_task.owner_before(other.m_task) && !other.m_task.owner_before(m_task);
}

// A task told to stop during its own step already counts as not running, although its frame lives
// until that step suspends.
bool RoutineScheduler::IsRunning(const RoutineTask& task) {
    return !task.finished && !task.stopRequested;
}

// Visits the unfinished tasks by index while the list may change. Walks can nest: leaving an inner
// one takes the depth from 2 to 1 and compacts nothing, and leaving the outer one takes it to 0
// and removes the finished entries.
template <class F>
void RoutineScheduler::Walk(F&& visit) {
    SchedulerState& s = State();
    if (s.walkDepth == 0 && s.holes) {
        Compact();
    }
    ++s.walkDepth;
    // A destructor lowers the depth, so it is restored even when visit throws. A depth stuck above
    // 0 would keep finished entries in the list for good.
    struct Leave {
        ~Leave() {
            SchedulerState& state = State();
            if (--state.walkDepth == 0 && state.holes) {
                Compact();
            }
        }
    } leave;
    // Routines started during the walk are not visited by it; the vector may grow, so index it.
    // The copy keeps the task alive and valid while the vector grows under a resumed routine.
    const std::size_t count = s.tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Checked at each entry, because an earlier visit may have finished a later task.
        if (std::shared_ptr<RoutineTask> task = s.tasks[i]; !task->finished) {
            visit(task);
        }
    }
}

// The first step runs before this returns, so the handle can already report a finished routine.
RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine.IsValid()) {
        return {};
    }
    if (owner == nullptr || !owner->IsActiveAndEnabled()) {
        Log::Warning("StartRoutine on \"" + (owner != nullptr ? owner->GetName() : std::string()) +
                     "\": the behaviour is not active and enabled");
        return {};
    }
    DispatchScope scope;
    auto task = std::make_shared<RoutineTask>();
    task->root = routine.Release();
    // The first resume enters the outermost frame. Suspend later points leaf at the innermost
    // waiting frame, so a nested routine resumes where it waits.
    task->leaf = task->root;
    task->owner = owner;
    // Listed before its first step, so that StopAll and RunningCount see the routine while that
    // step runs.
    State().tasks.push_back(task);
    Resume(task);
    return RoutineHandle(task);
}

// Stale handles and routines of another owner are ignored. A frame cannot be destroyed while its
// code executes, so a running task is only flagged, and Resume frees it once the step suspends.
void RoutineScheduler::Stop(const RoutineHandle& handle, const Behaviour* owner) {
    const std::shared_ptr<RoutineTask> task = handle.m_task.lock();
    if (!task || task->finished || task->owner != owner) {
        return;
    }
    if (task->running) {
        task->stopRequested = true;
    } else {
        Finish(task);
    }
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    SchedulerState& s = State();
    // Finishing a routine runs destructors in its frame, which may start or stop others; collect
    // first.
    std::vector<std::shared_ptr<RoutineTask>> stopping;
    for (const auto& task : s.tasks) {
        if (task->owner == owner && !task->finished) {
            stopping.push_back(task);
        }
    }
    // State is read again here, since finishing one task may have finished or flagged another in
    // this list. The shared pointers keep every collected task alive meanwhile.
    for (const auto& task : stopping) {
        if (task->running) {
            task->stopRequested = true;
        } else if (!task->finished) {
            Finish(task);
        }
    }
}

// Counts by state instead of taking the list size, which can include finished tasks during a walk:
// five entries with two finished give 3.
std::size_t RoutineScheduler::RunningCount() {
    const auto& tasks = State().tasks;
    return static_cast<std::size_t>(
        std::count_if(tasks.begin(), tasks.end(), [](const auto& task) { return IsRunning(*task); }));
}

std::size_t RoutineScheduler::RunningCount(const Behaviour* owner) {
    const auto& tasks = State().tasks;
    return static_cast<std::size_t>(std::count_if(tasks.begin(), tasks.end(), [owner](const auto& task) {
        return task->owner == owner && IsRunning(*task);
    }));
}

bool RoutineScheduler::Suspend(std::coroutine_handle<> leaf, RoutineTask::Wait wait, double seconds,
                               const std::function<bool()>* predicate) {
    // Set by Resume for the length of a step, which is how an awaitable finds its task without
    // being handed one.
    RoutineTask* task = State().current;
    if (task == nullptr) {
        Log::Error("a routine wait was awaited outside a routine started by StartRoutine");
        return false;
    }
    task->leaf = leaf;
    task->wait = wait;
    // Only the pointer is kept, so the function must outlive the wait.
    task->predicate = predicate;
    const int64_t frame = Time::FrameCount();
    // A wait begun in frame 10 is not due before frame 11, even one of zero seconds.
    task->eligibleFrame = frame + 1;
    switch (wait) {
    case RoutineTask::Wait::SECONDS:
        // Waiting 0.5 at scaled time 2.0 gives the target 2.5. This clock stands still at time
        // scale 0, while the unscaled one below keeps going.
        task->target = Time::TimeSinceStart() + seconds;
        break;
    case RoutineTask::Wait::REAL_SECONDS:
        task->target = Time::UnscaledTimeSinceStart() + seconds;
        break;
    case RoutineTask::Wait::END_OF_FRAME:
        // Awaited earlier in frame 10, the wait ends in that frame's own end-of-frame phase.
        // Awaited during that phase or outside a frame, it keeps frame 11.
        if (Application::IsInFrame() && Application::CurrentPhase() < Application::Phase::END_OF_FRAME) {
            task->eligibleFrame = frame;
        }
        break;
    default:
        break;
    }
    return true;
}

bool RoutineScheduler::IsDue(RoutineTask& task, bool endOfFrame) {
    // A walk started from inside a step can reach that step's own task, and resuming a coroutine
    // that is not suspended is undefined behaviour.
    if (task.running || task.stopRequested || Time::FrameCount() < task.eligibleFrame) {
        return false;
    }
    switch (task.wait) {
    case RoutineTask::Wait::NEXT_FRAME:
        return !endOfFrame;
    case RoutineTask::Wait::SECONDS:
        // The tolerance keeps a rounding error in the summed time from costing an extra frame.
        return !endOfFrame && Time::TimeSinceStart() + Time::WAIT_TOLERANCE >= task.target;
    case RoutineTask::Wait::REAL_SECONDS:
        return !endOfFrame && Time::UnscaledTimeSinceStart() + Time::WAIT_TOLERANCE >= task.target;
    case RoutineTask::Wait::UNTIL:
        // An empty predicate would never come true; it lets the routine go on next frame.
        return !endOfFrame && (task.predicate == nullptr || !*task.predicate || (*task.predicate)());
    case RoutineTask::Wait::END_OF_FRAME:
        return endOfFrame;
    case RoutineTask::Wait::NONE:
        return false;
    }
    return false;
}

void RoutineScheduler::ResumeWaiting() {
    DispatchScope scope;
    Walk([](const std::shared_ptr<RoutineTask>& task) {
        bool due = false;
        // The predicate is called from here and not from inside the coroutine, so the routine
        // cannot catch what it throws. The routine is ended instead and the walk goes on.
        try {
            due = IsDue(*task, false);
        } catch (const std::exception& error) {
            Log::Error("a WaitUntil predicate of \"" + OwnerName(*task) + "\" threw: " + error.what());
            Finish(task);
            return;
        }
        if (due) {
            Resume(task);
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    DispatchScope scope;
    Walk([](const std::shared_ptr<RoutineTask>& task) {
        // No predicate is evaluated in this phase, because IsDue tests endOfFrame first for until
        // waits.
        if (IsDue(*task, true)) {
            Resume(task);
        }
    });
}

// Runs one step, then decides from what the step left behind whether the task goes on waiting or
// is finished.
void RoutineScheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
    SchedulerState& s = State();
    // Steps nest when a routine starts another. If A starts B, current goes from A to B and back
    // to A, so A's next wait is still recorded on A.
    RoutineTask* previous = s.current;
    s.current = task.get();
    task->running = true;
    // Cleared before the step so that NONE afterwards means Suspend did not record a wait.
    task->wait = RoutineTask::Wait::NONE;
    task->predicate = nullptr;
    task->leaf.resume();
    task->running = false;
    s.current = previous;

    // Tested before stopRequested, so an exception is logged even when the routine was also told
    // to stop. The exception lives in the frame's promise and must be read before Finish destroys
    // it.
    if (task->root.done()) {
        if (task->root.promise().exception) {
            try {
                std::rethrow_exception(task->root.promise().exception);
            } catch (const std::exception& error) {
                Log::Error("a routine of \"" + OwnerName(*task) + "\" threw: " + error.what());
            } catch (...) {
                Log::Error("a routine of \"" + OwnerName(*task) + "\" threw");
            }
        }
        Finish(task);
    } else if (task->stopRequested) {
        Finish(task);
    } else if (task->wait == RoutineTask::Wait::NONE) {
        // Suspended on something that is not an engine wait: nothing would ever resume it.
        Log::Error("a routine of \"" + OwnerName(*task) + "\" suspended on a foreign awaitable; stopped");
        Finish(task);
    }
}

// The caller must pass a shared pointer of its own, not a reference into the list, since the erase
// below would change or destroy that element while it is still in use.
void RoutineScheduler::Finish(const std::shared_ptr<RoutineTask>& task) {
    if (task->finished) {
        return;
    }
    // Set before the frame is destroyed: destructors in it may stop this same routine again, and
    // that call must return at the check above.
    task->finished = true;
    SchedulerState& s = State();
    // Erasing during a walk would shift later entries. With index 2 removed, the task at 3 would
    // move to 2 and the walk would skip it.
    if (s.walkDepth > 0) {
        s.holes = true;
    } else {
        s.tasks.erase(std::remove(s.tasks.begin(), s.tasks.end(), task), s.tasks.end());
    }
    // Destroying the outermost frame destroys the awaited inner routines it owns.
    Routine::Handle root = std::exchange(task->root, {});
    task->leaf = {};
    task->predicate = nullptr;
    if (root) {
        root.destroy();
    }
}

void RoutineScheduler::Clear() {
    SchedulerState& s = State();
    std::vector<std::shared_ptr<RoutineTask>> tasks;
    // The list is emptied first, so destructors in the frames that call back into the scheduler do
    // not find half-cleared tasks. Setting finished makes surviving handles report false.
    tasks.swap(s.tasks);
    for (const auto& task : tasks) {
        task->finished = true;
        if (task->root) {
            std::exchange(task->root, {}).destroy();
        }
    }
    s.holes = false;
}

} // namespace Engine
