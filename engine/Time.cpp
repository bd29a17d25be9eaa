/*
 * Keeps one set of frame times that BeginFrame updates once a frame from the current clock, so
 * readers within a frame see the same values. Reset starts again from zero, while SetClock changes
 * the source without a jump.
 */
#include "engine/Time.h"

namespace Engine {
namespace {

struct TimeState {
    // Must stay the first member, since startSeconds is initialised from it.
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    double startSeconds = clock->MonotonicSeconds();
    double lastFrameSeconds = startSeconds;
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    double timeSinceStart = 0.0;
    double unscaledTimeSinceStart = 0.0;
    int64_t frameCount = 0;
    float timeScale = 1.f;
};

TimeState& State() {
    static TimeState s;
    return s;
}

} // namespace

float Time::DeltaTime() {
    return State().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
double Time::TimeSinceStart() {
    return State().timeSinceStart;
}
double Time::UnscaledTimeSinceStart() {
    return State().unscaledTimeSinceStart;
}
// Reads the clock at the call, so it moves on within a frame.
double Time::RealtimeSinceStartup() {
    return State().clock->MonotonicSeconds() - State().startSeconds;
}
int64_t Time::FrameCount() {
    return State().frameCount;
}
float Time::TimeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    State().timeScale = scale < 0.f ? 0.f : scale;
}
float Time::FixedDeltaTime() {
    return 0.02f;
}
int64_t Time::EpochMillis() {
    return State().clock->EpochMillis();
}
Clock& Time::GetClock() {
    return *State().clock;
}

// The clock must not be null. With the old clock at 50, a start of 40 and the new clock at 1000,
// the start becomes 990 and the elapsed time stays 10.
void Time::SetClock(std::shared_ptr<Clock> clock) {
    TimeState& s = State();
    const double now = clock->MonotonicSeconds();
    // Keep the elapsed time continuous across a clock swap.
    s.startSeconds = now - (s.clock->MonotonicSeconds() - s.startSeconds);
    s.lastFrameSeconds = now - (s.clock->MonotonicSeconds() - s.lastFrameSeconds);
    s.clock = std::move(clock);
}

// Null while the current clock is of another kind.
ManualClock* Time::GetManualClock() {
    return dynamic_cast<ManualClock*>(State().clock.get());
}

void Time::BeginFrame() {
    TimeState& s = State();
    const double now = s.clock->MonotonicSeconds();
    // The first frame measures from the reset, so that after N frames on a manual clock both
    // scales have seen exactly N steps.
    s.unscaledDeltaTime = static_cast<float>(now - s.lastFrameSeconds);
    s.lastFrameSeconds = now;
    s.deltaTime = s.unscaledDeltaTime * s.timeScale;
    s.unscaledTimeSinceStart = now - s.startSeconds;
    // Summed, because the scale may differ between frames: steps of 0.02 at scales 1 and 0.5 add
    // up to 0.03.
    s.timeSinceStart += s.deltaTime;
    ++s.frameCount;
}

void Time::Reset(std::shared_ptr<Clock> clock) {
    TimeState& s = State();
    // Also returns the time scale to 1 and the frame count to 0.
    s = TimeState{};
    s.clock = std::move(clock);
    s.startSeconds = s.clock->MonotonicSeconds();
    s.lastFrameSeconds = s.startSeconds;
}

} // namespace Engine
