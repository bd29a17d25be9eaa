/*
 * Evaluates a value over time from keyframes held in time order. The constructor and AddKey both
 * keep that order, and Evaluate relies on it to find the segment around a time by binary search.
 * It then blends the two keys' values, through Shape for most eases and through the keys' tangents
 * for SMOOTH.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    // Insertion sort: stable, in place, and curves hold a handful of keys.
    for (std::size_t i = 1; i < m_keys.size(); ++i) {
        const auto at =
            std::upper_bound(m_keys.begin(), m_keys.begin() + static_cast<std::ptrdiff_t>(i), m_keys[i].time,
                             [](float t, const Keyframe& k) { return t < k.time; });
        std::rotate(at, m_keys.begin() + static_cast<std::ptrdiff_t>(i),
                    m_keys.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve(
        {{timeStart, valueStart, 0.0f, 0.0f, Ease::LINEAR}, {timeEnd, valueEnd, 0.0f, 0.0f, Ease::LINEAR}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // With zero tangents the Hermite blend in Evaluate reduces to smoothstep.
    return AnimationCurve(
        {{timeStart, valueStart, 0.0f, 0.0f, Ease::SMOOTH}, {timeEnd, valueEnd, 0.0f, 0.0f, Ease::SMOOTH}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve(
        {{timeStart, value, 0.0f, 0.0f, Ease::LINEAR}, {timeEnd, value, 0.0f, 0.0f, Ease::LINEAR}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // Inserts after keys at the same time, matching the order the constructor keeps.
    const auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                                     [](float time, const Keyframe& k) { return time < k.time; });
    m_keys.insert(at, key);
}

float AnimationCurve::Shape(Ease ease, float x) {
    switch (ease) {
    case Ease::LINEAR:
        return x;
    case Ease::SMOOTH:
        return x * x * (3.0f - 2.0f * x);
    case Ease::STEP:
        return x < 1.0f ? 0.0f : 1.0f;
    case Ease::EASE_IN:
        return x * x * x;
    case Ease::EASE_OUT: {
        const float u = x - 1.0f;
        return u * u * u + 1.0f;
    }
    case Ease::EASE_IN_OUT:
        // Two cubic halves that meet at 0.5: the second gives 0.5 * -1 + 1 there, equal to 4 *
        // 0.125.
        if (x < 0.5f) {
            return 4.0f * x * x * x;
        } else {
            const float u = 2.0f * x - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
    case Ease::BACK_OUT: {
        // Overshoots by about a tenth before settling: the "pop" of a popup.
        constexpr float OVERSHOOT = 1.70158f;
        const float u = x - 1.0f;
        // At x = 0.5, u is -0.5 and the result is about 1.088, already past the end value; at x =
        // 1 it is exactly 1.
        return u * u * ((OVERSHOOT + 1.0f) * u + OVERSHOOT) + 1.0f;
    }
    }
    return x;
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) {
        return 0.0f;
    }
    // NaN holds the first key rather than spreading through a pose.
    if (!(time > m_keys.front().time)) {
        return m_keys.front().value;
    }
    if (time >= m_keys.back().time) {
        return m_keys.back().value;
    }
    // The time now lies strictly between the first and last keys, so next has a key before it and
    // is not the end. Where inner keys share a time, the last of them starts the segment, which
    // makes the value jump there.
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (!(span > 0.0f)) {
        return b.value;
    }
    const float x = (time - a.time) / span;
    if (a.ease != Ease::SMOOTH) {
        // The factor is not clamped, so BACK_OUT can pass b's value: going from 0 to 10 it reaches
        // about 10.88 halfway.
        return a.value + (b.value - a.value) * Shape(a.ease, x);
    }
    // Cubic Hermite with the tangents scaled to the segment's length.
    const float x2 = x * x;
    const float x3 = x2 * x;
    const float h00 = 2.0f * x3 - 3.0f * x2 + 1.0f;
    const float h10 = x3 - 2.0f * x2 + x;
    const float h01 = -2.0f * x3 + 3.0f * x2;
    const float h11 = x3 - x2;
    // Tangents are slopes per second, while x runs over 0..1, hence the factor span. With flat
    // tangents and values 0 and 10 over 2 seconds, time 0.5 gives x = 0.25, h01 = 0.15625 and a
    // result of 1.5625.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

} // namespace Engine
