#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

// The engine's one shared random source, for the main thread. Draws come from a replaceable Source;
// the built-in one is xoshiro128** seeded through splitmix64, with every mapping to a range written
// out here, so a seed gives the same draws on every machine and library version.
class Random {
public:
    class Source {
    public:
        virtual ~Source() = default;
        virtual void InitState(int seed) = 0;
        // Uniform in [min, maxExclusive); min when the range is empty.
        virtual int Range(int min, int maxExclusive) = 0;
        // Uniform in [min, maxInclusive], both ends included.
        virtual float Range(float min, float maxInclusive) = 0;
        // Uniform in [0, 1], both ends included.
        virtual float Value() = 0;
    };

    class Generator final : public Source {
    public:
        explicit Generator(int seed = DEFAULT_SEED);
        void InitState(int seed) override;
        int Range(int min, int maxExclusive) override;
        float Range(float min, float maxInclusive) override;
        float Value() override;
        // The next raw 32 bits.
        uint32_t NextUInt32();

    private:
        uint32_t m_state[4];
    };

    // The seed in force until someone seeds: tests start from the same draws every time.
    static constexpr int DEFAULT_SEED = 0;

    static void InitState(int seed);
    static int Range(int min, int maxExclusive);
    static float Range(float min, float maxInclusive);
    static float Value();

    // Milliseconds of the engine's monotonic clock, wrapping like a 32-bit tick counter.
    static int TickCount();
    // Seeds from TickCount() (the manual clock in tests, so still deterministic there).
    static void InitStateFromTickCount();
    // Seeds from the operating system's entropy and the clock, for the application at launch.
    static void Randomize();

    // Replaces where draws come from (a scripted source in tests); null puts back a built-in
    // generator seeded with DEFAULT_SEED.
    static void SetSource(std::unique_ptr<Source> source);
    static Source& GetSource();
};

} // namespace Engine
