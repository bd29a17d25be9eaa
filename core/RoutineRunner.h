#pragma once

#include "core/SingletonBehaviour.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

namespace Core::Utils {

// Runs routines for code that is not a behaviour; they outlive scene loads and their caller.
class RoutineRunner : public SingletonBehaviour<RoutineRunner> {
public:
    Engine::RoutineHandle Run(Engine::Routine routine) { return StartRoutine(std::move(routine)); }
    void Stop(const Engine::RoutineHandle& routine) { StopRoutine(routine); }

protected:
    void Init() override {}
};

} // namespace Core::Utils
