#pragma once

#include <cstdint>

// Easing equations for tweens. Each maps (time, startValue, increasedValue, duration) to
// startValue + increasedValue * f(time / duration); time is not clamped, so a time past the duration
// gives a value past the target. A duration of 0 gives the target at once.
class Ease {
public:
    enum class Type : int32_t {
        CUBIC_IN = 0,
        CUBIC_OUT = 1,
        QUINT_IN = 2,
        QUINT_OUT = 3,
        CIRC_OUT = 4,
        LINEAR = 5
    };

    using EaseFunction = float (*)(float time, float startValue, float increasedValue, float duration);

    // Any value outside the enumeration gives EaseLinear.
    static EaseFunction GetEase(Type type);

    static float EaseInCubic(float time, float startValue, float increasedValue, float duration);
    static float EaseOutCubic(float time, float startValue, float increasedValue, float duration);
    static float EaseLinear(float time, float startValue, float increasedValue, float duration);
    static float EaseInQuint(float time, float startValue, float increasedValue, float duration);
    static float EaseOutQuint(float time, float startValue, float increasedValue, float duration);
    static float EaseOutCirc(float time, float startValue, float increasedValue, float duration);
};
