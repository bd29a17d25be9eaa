/*
 * Plays clips through TimeScaleIndependentAnimation in a simulated world with frames of 0.1 s, and
 * reads progress from the rotation that the clip writes. The tests change the global time scale
 * and the player's pause flag between frames to show which of them holds playback. The others
 * cover finish handlers, an unknown state and the player's own wait routine.
 */
#include "core/TimeScaleIndependentAnimation.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Engine;

namespace {

// An empty behaviour that serves only as an owner for routines.
struct Runner : Behaviour {};

// The rotation climbs evenly from 0 to 100 over the clip, so the angle tells the time played: with
// a length of 1 s, each 0.1 s frame adds 10 degrees. The empty track path addresses the animator's
// own object.
std::shared_ptr<const AnimationClip> Spin(float length, bool loop) {
    AnimationClip clip;
    clip.name = "Spin";
    clip.length = length;
    clip.loop = loop;
    clip.tracks.push_back(
        {"", AnimationClip::Channel::ROTATION, AnimationCurve::Linear(0.0f, 0.0f, length, 100.0f)});
    return std::make_shared<const AnimationClip>(std::move(clip));
}

class TimeScaleIndependentAnimationTest : public ::testing::Test {
protected:
    // Members are built in the order declared, so the world must stay first: the objects below are
    // created in it.
    TestWorld m_world{0.1};
    RectTransform* m_rect = RectTransform::Create("Spinner");
    Animator* m_animator = m_rect->GetGameObject()->AddComponent<Animator>();
    TimeScaleIndependentAnimation* m_player =
        m_rect->GetGameObject()->AddComponent<TimeScaleIndependentAnimation>();
};

TEST_F(TimeScaleIndependentAnimationTest, PlaysInRealTimeAndHoldsAtTimeScaleZeroOnlyWithThePauseFlag) {
    m_animator->AddState("TickRipple", Spin(1.0f, false));
    int finished = 0;
    m_player->Play("TickRipple", [&] { ++finished; });
    EXPECT_FALSE(m_player->IsPlaying()); // until the end of the frame
    m_world.RunFrames(1);
    EXPECT_TRUE(m_player->IsPlaying());
    m_world.RunFrames(3);
    // The first frame only started the clip; the three after it give 30 degrees.
    EXPECT_NEAR(m_rect->GetLocalRotation(), 30.0f, 1e-3f);

    // Paused game, pause flag set: stands still, then resumes where it stood.
    Time::SetTimeScale(0.0f);
    // The pause flag has not been touched yet, so this also shows that it is on by default.
    m_world.RunFrames(5);
    EXPECT_NEAR(m_rect->GetLocalRotation(), 30.0f, 1e-3f);
    // Flag clear: plays through the pause.
    m_player->SetPauseWhenGameIsPaused(false);
    m_world.RunFrames(3);
    EXPECT_NEAR(m_rect->GetLocalRotation(), 60.0f, 1e-3f);
    // Slowed game: still real speed.
    Time::SetTimeScale(0.25f);
    m_world.RunFrames(3);
    EXPECT_NEAR(m_rect->GetLocalRotation(), 90.0f, 1e-3f);
    EXPECT_EQ(finished, 0);
    // The clip stood at 0.9 s, so two more frames carry it past its end at 1 s.
    m_world.RunFrames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(m_player->IsPlaying());
}

TEST_F(TimeScaleIndependentAnimationTest, ALoopingStateCallsItsHandlerOncePerLoop) {
    m_animator->AddState("Loop", Spin(0.3f, true));
    int loops = 0;
    m_player->Play("Loop", [&] { ++loops; });
    // Each loop: the start-up frame, then three frames of 0.1 s.
    m_world.RunFrames(4);
    EXPECT_EQ(loops, 1);
    m_world.RunFrames(4);
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(m_animator->IsInState("Loop"));

    // Nothing to play: the handler runs at once instead of never.
    int missing = 0;
    m_player->Play("NoSuchState", [&] { ++missing; });
    // No frame has run since Play, so the handler was called from inside it.
    EXPECT_EQ(missing, 1);
    EXPECT_FALSE(m_player->IsPlaying());
}

TEST_F(TimeScaleIndependentAnimationTest, WaitForSecondsCountsRealTimeAndZeroDoesNotWait) {
    auto* runner = GameObject::Create("Runner")->AddComponent<Runner>();
    const RoutineHandle none = runner->StartRoutine(m_player->TimeScaleIndependentWaitForSeconds(0.0f));
    // A routine runs up to its first wait as soon as it is started, so one that never waits is
    // finished before any frame.
    EXPECT_FALSE(none.IsRunning());

    m_player->SetPauseWhenGameIsPaused(false);
    Time::SetTimeScale(0.0f);
    // Three frames make 0.3 s, still short of 0.35; the fourth makes 0.4 and ends the wait.
    const RoutineHandle wait = runner->StartRoutine(m_player->TimeScaleIndependentWaitForSeconds(0.35f));
    m_world.RunFrames(3);
    EXPECT_TRUE(wait.IsRunning());
    m_world.RunFrames(1);
    EXPECT_FALSE(wait.IsRunning());

    // Time spent disabled is not counted.
    m_player->SetEnabled(false);
    m_world.RunFrames(10);
    m_player->SetEnabled(true);
    m_world.RunFrames(1);
    // The ten disabled frames lasted a full second, yet deltaTime holds just the one frame since
    // enabling.
    EXPECT_NEAR(m_player->deltaTime, 0.1f, 1e-4f);
}

} // namespace
