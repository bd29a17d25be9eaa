#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Routine.h"

// Measures real time from frame to frame, for things that must move while the game's time is slowed
// or stopped. With m_pauseWhenGameIsPaused the measured delta is 0 while the time scale is exactly 0.
class TimeScaleIndependentUpdate : public Core::Utils::BaseBehaviour {
public:
    // Real seconds between the last two frames, as corrected in OnFrame.
    float deltaTime = 0.0f;

    bool GetPauseWhenGameIsPaused() const { return m_pauseWhenGameIsPaused; }
    void SetPauseWhenGameIsPaused(bool pause) { m_pauseWhenGameIsPaused = pause; }

    // Ends once this component's deltaTime summed over the frames since it began reaches seconds (at
    // once for 0), or when this component is gone.
    Engine::Routine TimeScaleIndependentWaitForSeconds(float seconds);

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnFrame() override;

    bool m_pauseWhenGameIsPaused = true;
    // Double: a float of seconds since start-up would quantise frame deltas after a few hours.
    double m_previousTimeSinceStartup = 0.0;
};
