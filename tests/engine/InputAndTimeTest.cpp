/*
 * Drives the engine's input and time queries through a TestWorld and checks what a caller reads
 * between frames. Injected key events wait for the next frame, so the input tests inject, run a
 * frame and then read. The time test steps a manual clock, which makes frame counts and elapsed
 * seconds predictable enough to compare.
 */
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(InputTest, KeyEventsTakeEffectInTheNextFramesInputPhase) {
    TestWorld world;
    Input::InjectKeyDown(Key::ESCAPE);
    EXPECT_FALSE(Input::GetKeyDown(Key::ESCAPE));
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::ESCAPE));
    EXPECT_TRUE(Input::GetKey(Key::ESCAPE));
    EXPECT_TRUE(Input::AnyKeyDown());
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::ESCAPE));
    EXPECT_TRUE(Input::GetKey(Key::ESCAPE));
    // Held keys do not go down again.
    Input::InjectKeyDown(Key::ESCAPE);
    // The key is already held, so the repeated down is dropped, while the up queued behind it
    // still counts: the frame reports a release and no new press.
    Input::InjectKeyUp(Key::ESCAPE);
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::ESCAPE));
    EXPECT_TRUE(Input::GetKeyUp(Key::ESCAPE));
    EXPECT_FALSE(Input::GetKey(Key::ESCAPE));

    // One press is spread over frames: down in the first, up in the second, and in the third
    // neither edge is reported.
    Input::InjectKeyPress(Key::RETURN);
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::RETURN));
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(Key::RETURN));
    EXPECT_FALSE(Input::GetKey(Key::RETURN));
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyUp(Key::RETURN));
}

TEST(InputTest, ACaptureHidesKeysFromEveryReaderButItsHolderUntilTheyAreReleased) {
    TestWorld world;
    Input::InjectKeyDown(Key::SPACE); // held from before the capture
    world.RunFrames(1);
    // Acts at once, without a frame in between: SPACE reads as up although it is still held.
    Input::SetCaptured(true);
    EXPECT_FALSE(Input::GetKey(Key::SPACE));
    Input::InjectKeyDown(Key::ESCAPE);
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::ESCAPE));
    EXPECT_FALSE(Input::AnyKeyDown());
    EXPECT_TRUE(Input::GetCapturedKeyDown(Key::ESCAPE));
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetCapturedKeyDown(Key::ESCAPE)) << "down in one frame only";

    Input::SetCaptured(false);
    EXPECT_TRUE(Input::GetKey(Key::SPACE)) << "still held";
    EXPECT_FALSE(Input::GetKey(Key::ESCAPE)) << "went down under the capture";
    EXPECT_FALSE(Input::GetCapturedKeyDown(Key::ESCAPE));
    // ESCAPE went down under the capture, so even its release stays hidden, while the release of
    // SPACE is reported.
    Input::InjectKeyUp(Key::ESCAPE);
    Input::InjectKeyUp(Key::SPACE);
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyUp(Key::ESCAPE));
    EXPECT_TRUE(Input::GetKeyUp(Key::SPACE));
    Input::InjectKeyPress(Key::ESCAPE);
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::ESCAPE)) << "released, it is the game's again";
}

TEST(TimeTest, NFramesOnTheManualClockAreNStepsOnBothScales) {
    TestWorld world;
    world.RunFrames(1);
    EXPECT_NEAR(Time::DeltaTime(), 1.0 / 60.0, 1e-6);
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0 / 60.0, 1e-6);
    world.RunFrames(59);
    EXPECT_EQ(Time::FrameCount(), 60);
    // The manual clock counts whole microseconds: 1/60 s is 16667 us.
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0, 1e-4);
    EXPECT_NEAR(Time::UnscaledTimeSinceStart(), 1.0, 1e-4);
    // 60 steps of 16667 us make 1000020 us: inside the tolerance above, and exactly 1000 in whole
    // milliseconds.
    EXPECT_EQ(Time::EpochMillis(), ManualClock::DEFAULT_EPOCH_MILLIS + 1000);

    Time::SetTimeScale(0.5f);
    // Another 60 frames pass, but at half scale game time gains only 0.5 s: 1.0 + 0.5 = 1.5.
    world.RunSeconds(1.0);
    EXPECT_EQ(Time::FrameCount(), 120);
    EXPECT_NEAR(Time::TimeSinceStart(), 1.5, 1e-4);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 60.0, 1e-6);
    EXPECT_NEAR(Time::DeltaTime(), 0.5 / 60.0, 1e-6);
}

} // namespace
