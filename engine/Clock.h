#pragma once

#include <cstdint>

namespace Engine {

// The two clocks the engine reads: a monotonic one that drives frames and waits, and the wall clock
// (UTC milliseconds since the Unix epoch). Both are injectable so tests run deterministically.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic scale; only differences matter.
    virtual double MonotonicSeconds() const = 0;
    // Wall-clock milliseconds since the Unix epoch, UTC.
    virtual int64_t EpochMillis() const = 0;
};

// Real time.
class SystemClock final : public Clock {
public:
    double MonotonicSeconds() const override;
    int64_t EpochMillis() const override;
};

// Time that moves only when told to. The application advances it by Step() every frame, so a test
// that runs N frames has seen exactly N steps of time on both scales.
class ManualClock final : public Clock {
public:
    static constexpr int64_t DEFAULT_EPOCH_MILLIS = 1767225600000; // 2026-01-01T00:00:00Z
    static constexpr double DEFAULT_STEP = 1.0 / 60.0;

    explicit ManualClock(int64_t epochStartMillis = DEFAULT_EPOCH_MILLIS, double step = DEFAULT_STEP);

    double MonotonicSeconds() const override;
    int64_t EpochMillis() const override;

    // Moves both scales forward.
    void Advance(double seconds);
    void AdvanceMillis(int64_t millis);
    // Moves the wall clock alone (a user changing the device time).
    void SetEpochMillis(int64_t millis);
    double Step() const { return m_step; }
    void SetStep(double step) { m_step = step; }

private:
    int64_t m_elapsedMicros = 0;
    int64_t m_epochOffsetMicros = 0;
    double m_step;
};

} // namespace Engine
