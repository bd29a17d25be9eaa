/*
 * Checks that looking up an easing type gives the function of the same name, and that each curve
 * has the right value at its start, middle and end and with a zero duration.
 */
#include "core/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EaseTest, EachTypeAtHalfTimeAndAtZeroDuration) {
    struct Case {
        Ease::Type type;
        Ease::EaseFunction byName;
        float atHalf; // start 0, increase 1
    };
    // Half time is 1 of 2. The cubic gives 0.5^3 = 0.125 and its mirrored form 1 - 0.125. The
    // quintic gives 0.5^5 = 0.03125, and the circle sqrt(1 - 0.5^2).
    const Case cases[] = {
        {Ease::Type::CUBIC_IN, &Ease::EaseInCubic, 0.125f},
        {Ease::Type::CUBIC_OUT, &Ease::EaseOutCubic, 0.875f},
        {Ease::Type::QUINT_IN, &Ease::EaseInQuint, 0.03125f},
        {Ease::Type::QUINT_OUT, &Ease::EaseOutQuint, 0.96875f},
        {Ease::Type::CIRC_OUT, &Ease::EaseOutCirc, std::sqrt(0.75f)},
        {Ease::Type::LINEAR, &Ease::EaseLinear, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const Ease::EaseFunction ease = Ease::GetEase(c.type);
        EXPECT_EQ(ease, c.byName);
        EXPECT_NEAR(ease(1.0f, 0.0f, 1.0f, 2.0f), c.atHalf, 1e-6f);
        EXPECT_FLOAT_EQ(ease(0.0f, 3.0f, 4.0f, 2.0f), 3.0f);
        // The third argument is the increase, not the target: 3 + 4 = 7.
        EXPECT_FLOAT_EQ(ease(2.0f, 3.0f, 4.0f, 2.0f), 7.0f);
        // Zero duration: the target at once, whatever the time.
        EXPECT_FLOAT_EQ(ease(0.0f, 3.0f, 4.0f, 0.0f), 7.0f);
        EXPECT_FLOAT_EQ(ease(5.0f, 3.0f, 4.0f, 0.0f), 7.0f);
    }
    // Out of range: linear. Not clamped: past the duration is past the target.
    EXPECT_EQ(Ease::GetEase(static_cast<Ease::Type>(9)), &Ease::EaseLinear);
    EXPECT_FLOAT_EQ(Ease::EaseLinear(3.0f, 0.0f, 1.0f, 2.0f), 1.5f);
    // Twice the duration gives 2^3 = 8.
    EXPECT_FLOAT_EQ(Ease::EaseInCubic(4.0f, 0.0f, 1.0f, 2.0f), 8.0f);
}
