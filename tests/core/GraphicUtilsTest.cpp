/*
 * Tests the routines that fade, move, scale and colour UI elements over time. A runner component
 * starts each routine, the world is advanced by a fixed number of 0.1 second frames, and the
 * values are compared at known moments. Start values are written as soon as a routine starts,
 * before a frame has run. The tests differ mainly in how they combine duration, delay and the
 * curve.
 */
#include "core/GraphicUtils.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/TestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Exists only to host the routines. It sits on its own object, so destroying a tween's target does
// not stop the runner.
struct Runner : Behaviour {};

class GraphicUtilsTest : public ::testing::Test {
protected:
    // Declared first because the objects below are created in this world, so it has to exist
    // before them.
    TestWorld m_world{0.1};
    Runner* m_runner = GameObject::Create("Runner")->AddComponent<Runner>();
    RectTransform* m_rect = RectTransform::Create("Target");
};

TEST_F(GraphicUtilsTest, AGraphicFadeCapsThePastTheEndStepAndEndsOnTheTarget) {
    auto* image = m_rect->GetGameObject()->AddComponent<Image>();
    image->SetColor(ColorF(0.2f, 0.3f, 0.4f, 0.0f));
    const RoutineHandle fade = m_runner->StartRoutine(
        GraphicUtils::MakeGraphicAlphaInTime(image, 0.0f, 1.0f, Ease::Type::CUBIC_IN, 0.25f, 0.0f));
    EXPECT_FLOAT_EQ(image->GetAlpha(), 0.0f);
    // The wait ends in the routine phase and the step at the end of the same frame runs too: 0.1, 0.2.
    m_world.RunFrames(1);
    // 0.2 of 0.25 seconds is 0.8 of the way, and 0.8^3 = 0.512.
    EXPECT_NEAR(image->GetAlpha(), 0.512f, 1e-4f);
    // 0.3 is past the duration: the eased 1.728 is capped at 1.
    m_world.RunFrames(1);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 1.0f);
    // The target is reached, but the routine needs one more frame to finish.
    EXPECT_TRUE(fade.IsRunning());
    m_world.RunFrames(1);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 1.0f);
    EXPECT_FALSE(fade.IsRunning());
    // The fade writes alpha alone; the colour channels keep what was set before.
    EXPECT_FLOAT_EQ(image->GetColor().g, 0.3f);

    // The setters cap at 1 and keep the colour.
    GraphicUtils::SetSpriteAlpha(image, 3.0f);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 1.0f);
    GraphicUtils::SetGraphicAlpha(image, 0.25f);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(image->GetColor().b, 0.4f);
}

// With a zero duration the alpha fade still waits for its delay of 2 seconds. The move skips the
// delay and has already set the position and called back when StartRoutine returns.
TEST_F(GraphicUtilsTest, ZeroDurationsHonourTheDelayForAlphaButNotForPosition) {
    auto* group = m_rect->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.0f);
    int groupDone = 0;
    m_runner->StartRoutine(GraphicUtils::MakeCanvasGroupAlphaInTime(group, 0.0f, 1.0f, Ease::Type::LINEAR,
                                                                    0.0f, 2.0f, [&] { ++groupDone; }));
    int moveDone = 0;
    m_runner->StartRoutine(GraphicUtils::MakeTransformPositionInTime(
        m_rect, {0.0f, 0.0f}, {300.0f, 400.0f}, Ease::Type::LINEAR, 0.0f, 2.0f, [&] { ++moveDone; }));
    EXPECT_EQ(m_rect->GetPosition(), Vector2(300.0f, 400.0f));
    EXPECT_EQ(moveDone, 1);

    // 19 frames are 1.9 seconds, just short of the delay. The next frame completes it, then sets
    // the alpha and calls back once.
    m_world.RunFrames(19);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.0f);
    EXPECT_EQ(groupDone, 0);
    m_world.RunFrames(1);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_EQ(groupDone, 1);
    EXPECT_EQ(moveDone, 1);
}

TEST_F(GraphicUtilsTest, PositionAndScaleTweensStartAtOnceAndLandOnTheTarget) {
    // A curve that overshoots to 1.5 on the way still never passes the target.
    const AnimationCurve overshoot({{0.0f, 0.0f}, {0.5f, 1.5f}, {1.0f, 1.0f}});
    m_runner->StartRoutine(GraphicUtils::MakeTransformPositionInTime(m_rect, {0.0f, 0.0f}, {100.0f, 50.0f},
                                                                     overshoot, 1.0f, 0.5f));
    auto* dot = RectTransform::Create("Dot");
    m_runner->StartRoutine(
        GraphicUtils::MakeTransformScaleInTime(dot, 0.5f, 2.0f, Ease::Type::QUINT_OUT, 1.0f, 0.5f));
    // The start values are set before the delay.
    EXPECT_EQ(m_rect->GetPosition(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(dot->GetLocalScale(), Vector2(0.5f, 0.5f));
    float highest = 0.0f;
    // 20 frames are 2 seconds, more than the 0.5 second delay and the 1 second duration together.
    // The largest x is tracked on the way because the end position alone would not reveal an
    // overshoot.
    for (int frame = 0; frame < 20; ++frame) {
        m_world.RunFrames(1);
        highest = std::max(highest, m_rect->GetPosition().x);
    }
    EXPECT_FLOAT_EQ(highest, 100.0f);
    EXPECT_EQ(m_rect->GetPosition(), Vector2(100.0f, 50.0f));
    EXPECT_EQ(dot->GetLocalScale(), Vector2(2.0f, 2.0f));

    // Colour: each channel eased; zero duration sets it at once.
    auto* image = m_rect->GetGameObject()->AddComponent<Image>();
    // The delay of 1 second is skipped as well, as for the position.
    m_runner->StartRoutine(GraphicUtils::ChangeColorInTime(image, ColorF(0, 0, 0, 0), ColorF(1, 0.5f, 0, 1),
                                                           Ease::Type::LINEAR, 0.0f, 1.0f));
    EXPECT_EQ(image->GetColor(), ColorF(1, 0.5f, 0, 1));
}

TEST_F(GraphicUtilsTest, ATweenWhoseTargetIsDestroyedEndsAndStillCallsBack) {
    int done = 0;
    const RoutineHandle move = m_runner->StartRoutine(GraphicUtils::MakeTransformPositionInTime(
        m_rect, {0.0f, 0.0f}, {100.0f, 0.0f}, Ease::Type::LINEAR, 1.0f, 0.0f, [&] { ++done; }));
    // Two frames are 0.2 of the 1 second duration, so the target disappears in the middle of the
    // move.
    m_world.RunFrames(2);
    Object::Destroy(m_rect->GetGameObject());
    m_world.RunFrames(2);
    EXPECT_FALSE(move.IsRunning());
    // Callers waiting for the callback are not left hanging: it runs once although the target was
    // never reached.
    EXPECT_EQ(done, 1);
}

} // namespace
