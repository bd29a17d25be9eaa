#pragma once

#include <memory>

namespace Engine {

struct RoutineTask;

// Names a started routine; empty when the start was refused. Copyable; does not own the routine.
class RoutineHandle {
public:
    RoutineHandle() = default;

    // False once the routine finished, was stopped, or its behaviour was disabled or destroyed.
    bool IsRunning() const;
    bool operator==(const RoutineHandle& other) const;

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : m_task(std::move(task)) {}

    std::weak_ptr<RoutineTask> m_task;
};

} // namespace Engine
