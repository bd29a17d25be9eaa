#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>

using Engine::AnimationCurve;
using Ease = AnimationCurve::Ease;

namespace {

AnimationCurve TwoKeys(Ease ease) {
    return AnimationCurve({{0.0f, 10.0f, 0.0f, 0.0f, ease}, {2.0f, 20.0f, 0.0f, 0.0f, Ease::LINEAR}});
}

} // namespace

TEST(AnimationCurveTest, EachEaseShapesTheSegmentBetweenItsEnds) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    const Case cases[] = {
        {Ease::LINEAR, 15.0f},   {Ease::SMOOTH, 15.0f},    {Ease::STEP, 10.0f},
        {Ease::EASE_IN, 11.25f}, {Ease::EASE_OUT, 18.75f}, {Ease::EASE_IN_OUT, 15.0f},
    };
    for (const Case& c : cases) {
        const AnimationCurve curve = TwoKeys(c.ease);
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 10.0f);
        EXPECT_NEAR(curve.Evaluate(1.0f), c.atHalf, 1e-4f);
        EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 20.0f);
    }
    // Back-out overshoots on the way and still lands on the key.
    const AnimationCurve back = TwoKeys(Ease::BACK_OUT);
    EXPECT_GT(back.Evaluate(1.6f), 20.0f);
    EXPECT_FLOAT_EQ(back.Evaluate(2.0f), 20.0f);
}

TEST(AnimationCurveTest, TangentsBendASmoothSegmentAndTheEndsHold) {
    // Leaving the first key at slope 10 and arriving flat: a Hermite segment over one second.
    const AnimationCurve curve(
        {{1.0f, 0.0f, 0.0f, 10.0f, Ease::SMOOTH}, {0.0f, 5.0f, 0.0f, 0.0f, Ease::LINEAR}});
    ASSERT_EQ(curve.KeyCount(), 2u);
    EXPECT_FLOAT_EQ(curve.Keys().front().time, 0.0f); // sorted
    // From (0, 5, out 0) to (1, 0, in 0): smoothstep from 5 to 0.
    EXPECT_NEAR(curve.Evaluate(0.5f), 2.5f, 1e-5f);

    const AnimationCurve bent(
        {{0.0f, 0.0f, 0.0f, 10.0f, Ease::SMOOTH}, {1.0f, 1.0f, 0.0f, 0.0f, Ease::LINEAR}});
    // h00*0 + h10*1*10 + h01*1 + h11*0 at 0.5: 0.125 * 10 + 0.5.
    EXPECT_NEAR(bent.Evaluate(0.5f), 1.75f, 1e-5f);
    EXPECT_FLOAT_EQ(bent.Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(bent.Evaluate(7.0f), 1.0f);

    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0.0f, 1.0f, 3.0f).Evaluate(0.5f), 3.0f);
}
