#pragma once

#include "engine/Clock.h"

#include <cstdint>
#include <memory>

namespace Engine {

// Frame time as the game sees it. Every value is fixed for the length of a frame; the application
// updates them at the start of each frame from the injected clock.
class Time {
public:
    // Timed waits count as done this close to their target, so that float frame steps that sum to
    // a hair under the target do not cost a whole extra frame.
    static constexpr double WAIT_TOLERANCE = 1e-4;

    // Scaled seconds since the previous frame (0 while the time scale is 0).
    static float DeltaTime();
    // Unscaled seconds since the previous frame.
    static float UnscaledDeltaTime();
    // Scaled seconds since start, constant within a frame.
    static double TimeSinceStart();
    // Unscaled seconds since start, constant within a frame.
    static double UnscaledTimeSinceStart();
    // Unscaled seconds since start read from the clock now (changes within a frame).
    static double RealtimeSinceStartup();
    static int64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();

    // Wall clock, UTC milliseconds since the Unix epoch, from the injected clock.
    static int64_t EpochMillis();

    // The clock in force. Defaults to a SystemClock.
    static Clock& GetClock();
    static void SetClock(std::shared_ptr<Clock> clock);
    // The manual clock when one is in force, else null.
    static ManualClock* GetManualClock();

    // Called by the application at the start of every frame.
    static void BeginFrame();
    // Back to the start state with the given clock (tests, a fresh application).
    static void Reset(std::shared_ptr<Clock> clock);
};

} // namespace Engine
