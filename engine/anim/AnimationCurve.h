#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

// A float over time, through keyframes. Between two keys the segment is shaped by the first key's
// ease: SMOOTH follows the keys' tangents (cubic Hermite), the others ignore tangents. Before the first
// key and after the last the curve holds their values; an empty curve is 0.
class AnimationCurve {
public:
    enum class Ease { LINEAR, SMOOTH, STEP, EASE_IN, EASE_OUT, EASE_IN_OUT, BACK_OUT };

    struct Keyframe {
        float time = 0.0f;
        float value = 0.0f;
        // Slopes (value per second) arriving at and leaving the key; only SMOOTH segments use them.
        float inTangent = 0.0f;
        float outTangent = 0.0f;
        // Shapes the segment from this key to the next.
        Ease ease = Ease::LINEAR;
    };

    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time (keys at equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: starts and ends at rest.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    std::size_t KeyCount() const { return m_keys.size(); }
    bool Empty() const { return m_keys.empty(); }
    // The time of the last key (0 when empty).
    float Duration() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

    // The shaping of ease over 0..1 (0 at 0, 1 at 1); SMOOTH is plain smoothstep here.
    static float Shape(Ease ease, float x);

private:
    std::vector<Keyframe> m_keys;
};

} // namespace Engine
