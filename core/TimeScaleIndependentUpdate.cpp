/*
 * Turns the real-time clock into a per-frame delta. OnCreated and OnEnabled set the starting
 * point, and OnFrame stores the time since the last reading in deltaTime, which the wait routine
 * and subclasses read.
 */
#include "core/TimeScaleIndependentUpdate.h"

#include "core/Debugger.h"
#include "core/SharedSystems.h"
#include "engine/Ref.h"
#include "engine/Time.h"

#include <string>

void TimeScaleIndependentUpdate::OnCreated() {
    BaseBehaviour::OnCreated();
    m_previousTimeSinceStartup = Engine::Time::RealtimeSinceStartup();
}

void TimeScaleIndependentUpdate::OnEnabled() {
    BaseBehaviour::OnEnabled();
    // Time spent disabled is not counted.
    m_previousTimeSinceStartup = Engine::Time::RealtimeSinceStartup();
}

void TimeScaleIndependentUpdate::OnFrame() {
    BaseBehaviour::OnFrame();
    const double now = Engine::Time::RealtimeSinceStartup();
    deltaTime = static_cast<float>(now - m_previousTimeSinceStartup);
    // Moved on before the corrections below, so time spent paused is dropped rather than made up
    // in one leap afterwards.
    m_previousTimeSinceStartup = now;
    if (deltaTime < 0.0f) {
        Core::Debugging::Debugger::Warning("Delta time less than zero, discarding (delta time was " +
                                               std::to_string(deltaTime) + ")",
                                           SharedSystems::CORE);
        deltaTime = 0.0f;
    }
    if (m_pauseWhenGameIsPaused && Engine::Time::TimeScale() == 0.0f) {
        deltaTime = 0.0f;
    }
}

Engine::Routine TimeScaleIndependentUpdate::TimeScaleIndependentWaitForSeconds(float seconds) {
    // The component may be destroyed while the routine waits; the Ref lets it notice that before
    // it reads deltaTime.
    const Engine::Ref<TimeScaleIndependentUpdate> self(this);
    float total = 0.0f;
    // Whole frames are summed: a wait of 1 s with frames of 0.4 s ends after the third, at 1.2 s.
    while (total < seconds) {
        co_await Engine::NextFrame{};
        if (!self) {
            co_return;
        }
        total += self->deltaTime;
    }
}
