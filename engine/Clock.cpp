/*
 * Reads real time from std::chrono and keeps manual time in whole microseconds, where the wall
 * clock is an offset plus the elapsed time, so one advance moves both scales.
 */
#include "engine/Clock.h"

#include <chrono>
#include <cmath>

namespace Engine {

double SystemClock::MonotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::EpochMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(int64_t epochStartMillis, double step)
    : m_epochOffsetMicros(epochStartMillis * 1000), m_step(step) {}

double ManualClock::MonotonicSeconds() const {
    return static_cast<double>(m_elapsedMicros) / 1e6;
}

int64_t ManualClock::EpochMillis() const {
    return (m_epochOffsetMicros + m_elapsedMicros) / 1000;
}

void ManualClock::Advance(double seconds) {
    if (seconds > 0) {
        // Each step is rounded on its own: 1/60 s becomes 16667 microseconds, so 60 steps add up
        // to 1.00002 s.
        m_elapsedMicros += static_cast<int64_t>(std::llround(seconds * 1e6));
    }
}

void ManualClock::AdvanceMillis(int64_t millis) {
    if (millis > 0) {
        m_elapsedMicros += millis * 1000;
    }
}

void ManualClock::SetEpochMillis(int64_t millis) {
    // After 5 s elapsed, setting 1000000 ms stores 995000000 microseconds, which reads back as
    // 1000000 ms.
    m_epochOffsetMicros = millis * 1000 - m_elapsedMicros;
}

} // namespace Engine
