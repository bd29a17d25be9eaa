/*
 * Maps elapsed time to an eased value between a start and an end. A caller picks a curve once
 * through GetEase, keeps the plain function pointer and calls it per step with the increase, not
 * the end value. The functions hold no state, so one pointer can serve several tweens.
 */
#include "core/Ease.h"

#include <cmath>

Ease::EaseFunction Ease::GetEase(Type type) {
    switch (type) {
    case Type::CUBIC_IN:
        return &EaseInCubic;
    case Type::CUBIC_OUT:
        return &EaseOutCubic;
    case Type::QUINT_IN:
        return &EaseInQuint;
    case Type::QUINT_OUT:
        return &EaseOutQuint;
    case Type::CIRC_OUT:
        return &EaseOutCirc;
    case Type::LINEAR:
        break;
    }
    return &EaseLinear;
}

float Ease::EaseInCubic(float time, float startValue, float increasedValue, float duration) {
    // Without this test the division below would give infinity or NaN.
    if (duration == 0.0f) {
        return startValue + increasedValue;
    }
    const float x = time / duration;
    return startValue + increasedValue * x * x * x;
}

float Ease::EaseOutCubic(float time, float startValue, float increasedValue, float duration) {
    if (duration == 0.0f) {
        return startValue + increasedValue;
    }
    // Shifted time runs from -1 to 0, so the curve slows towards the end: at half the duration x
    // is -0.5, its cube -0.125 and the factor 0.875.
    const float x = time / duration - 1.0f;
    return startValue + increasedValue * (x * x * x + 1.0f);
}

float Ease::EaseLinear(float time, float startValue, float increasedValue, float duration) {
    if (duration == 0.0f) {
        return startValue + increasedValue;
    }
    return startValue + increasedValue * (time / duration);
}

float Ease::EaseInQuint(float time, float startValue, float increasedValue, float duration) {
    if (duration == 0.0f) {
        return startValue + increasedValue;
    }
    const float x = time / duration;
    return startValue + increasedValue * x * x * x * x * x;
}

float Ease::EaseOutQuint(float time, float startValue, float increasedValue, float duration) {
    if (duration == 0.0f) {
        return startValue + increasedValue;
    }
    const float x = time / duration - 1.0f;
    return startValue + increasedValue * (x * x * x * x * x + 1.0f);
}

float Ease::EaseOutCirc(float time, float startValue, float increasedValue, float duration) {
    if (duration == 0.0f) {
        return startValue + increasedValue;
    }
    const float x = time / duration - 1.0f;
    // The root is real while time lies between 0 and twice the duration; at half the duration the
    // factor is about 0.866.
    return startValue + increasedValue * std::sqrt(1.0f - x * x);
}
