/*
 * Serves the static draw functions from one replaceable source, by default a seeded Generator.
 * Seeding expands 32 bits into four state words, NextUInt32 steps them, and the Range and Value
 * methods map its raw output to the wanted interval. The same seed and the same order of calls
 * give the same draws, so an added draw shifts those after it. The source and its state have no
 * lock.
 */
#include "engine/Random.h"

#include "engine/Time.h"

#include <chrono>
#include <cmath>
#include <random>

namespace Engine {
namespace {

std::unique_ptr<Random::Source>& CurrentSource() {
    static std::unique_ptr<Random::Source> source = std::make_unique<Random::Generator>();
    return source;
}

// Advances x through the reference, so successive calls give different words from one seed.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be from 1 to 31; at 0 or 32 one of the shifts would be as wide as the type, which is
// undefined.
uint32_t RotateLeft(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

} // namespace

Random::Generator::Generator(int seed) : m_state{} {
    InitState(seed);
}

void Random::Generator::InitState(int seed) {
    // Going through uint32_t keeps a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    uint64_t x = static_cast<uint32_t>(seed);
    const uint64_t a = SplitMix64(x);
    const uint64_t b = SplitMix64(x);
    m_state[0] = static_cast<uint32_t>(a);
    m_state[1] = static_cast<uint32_t>(a >> 32);
    m_state[2] = static_cast<uint32_t>(b);
    m_state[3] = static_cast<uint32_t>(b >> 32);
    if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0)
        m_state[0] = 1; // the one state the generator cannot leave
}

uint32_t Random::Generator::NextUInt32() {
    // The result comes from the state before this step; the updates below depend on their order,
    // as later lines read words already changed.
    const uint32_t result = RotateLeft(m_state[1] * 5, 7) * 9;
    const uint32_t t = m_state[1] << 9;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = RotateLeft(m_state[3], 11);
    return result;
}

int Random::Generator::Range(int min, int maxExclusive) {
    if (maxExclusive <= min)
        return min;
    // Widened first, because the distance can exceed an int: from -2147483648 to 2147483647 it is
    // 4294967295.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely: draws at or above the largest multiple of span are
    // thrown away.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t x;
    do {
        x = NextUInt32();
    } while (x >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(x % span));
}

float Random::Generator::Value() {
    // 24 bits, the precision of a float, spread over [0, 1] with both ends reachable.
    return static_cast<float>(NextUInt32() >> 8) / 16777215.0f;
}

float Random::Generator::Range(float min, float maxInclusive) {
    const float u = Value();
    // Returned directly, since rounding in the formula below could miss the upper end.
    if (u >= 1.0f)
        return maxInclusive;
    const float value = min + (maxInclusive - min) * u;
    // The bounds may come in either order, and rounding may overshoot them, so the result is
    // clamped between the smaller and the larger.
    const float low = std::fmin(min, maxInclusive);
    const float high = std::fmax(min, maxInclusive);
    return value < low ? low : (value > high ? high : value);
}

void Random::InitState(int seed) {
    GetSource().InitState(seed);
}

int Random::Range(int min, int maxExclusive) {
    return GetSource().Range(min, maxExclusive);
}

float Random::Range(float min, float maxInclusive) {
    return GetSource().Range(min, maxInclusive);
}

float Random::Value() {
    return GetSource().Value();
}

int Random::TickCount() {
    const auto millis = static_cast<int64_t>(Time::GetClock().MonotonicSeconds() * 1000.0);
    // Keeps the low 32 bits: 1.5 seconds gives 1500, and 2147483648 milliseconds reads as
    // -2147483648.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(millis)));
}

void Random::InitStateFromTickCount() {
    InitState(TickCount());
}

void Random::Randomize() {
    // The device alone where it is real; the clock too, for a library whose device is a fixed
    // sequence (the standard allows one).
    std::random_device device;
    uint64_t x = (static_cast<uint64_t>(device()) << 32) ^ device();
    x ^= static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    x ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) << 17;
    // Mixing first lets the upper half of x affect the 32 bits that are kept as the seed.
    InitState(static_cast<int>(static_cast<uint32_t>(SplitMix64(x))));
}

void Random::SetSource(std::unique_ptr<Source> source) {
    // The old source is destroyed here, so a reference from an earlier GetSource must not be kept.
    // Null becomes a new Generator, so GetSource has an object to return.
    CurrentSource() = source ? std::move(source) : std::make_unique<Generator>();
}

Random::Source& Random::GetSource() {
    return *CurrentSource();
}

} // namespace Engine
