/*
 * Runs coroutine routines on a behaviour inside a test world and checks the exact frame in which
 * each wait ends. Runner supplies the routines: Mark stores frame numbers, while Recorder notes
 * give the order of steps across nested routines. Most of the bodies hold a Tracked local, so the
 * live count tells whether a stopped, failed or finished coroutine frame was really freed. The
 * fixture destructor checks that count after resetting the application, which makes a leak fail
 * the test that caused it.
 */
#include "Recorder.h"
#include "tests/support/LogCapture.h"

#include "engine/Application.h"
#include "engine/RoutineScheduler.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Engine;
using Lines = std::vector<std::string>;

namespace {

// Counts live coroutine locals, to see that every frame is freed.
struct Tracked {
    static int& Live() {
        static int live = 0;
        return live;
    }
    Tracked() { ++Live(); }
    ~Tracked() { --Live(); }
    // A copy would run the destructor without a matching increment and spoil the count, so copying
    // is ruled out.
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
};

// Runs routines and records the frame each step happened in.
class Runner : public Behaviour {
public:
    std::vector<int64_t> m_frames;
    bool m_flag = false;

    void Mark() { m_frames.push_back(Time::FrameCount()); }

    Routine Seconds(double seconds) {
        // The local lives in the coroutine frame, so it stays counted across the wait and goes
        // away when the frame finishes or is destroyed early.
        Tracked tracked;
        co_await WaitSeconds{seconds};
        Mark();
    }
    Routine RealSeconds(double seconds) {
        Tracked tracked;
        co_await WaitRealSeconds{seconds};
        Mark();
    }
    Routine Frames(int count) {
        Tracked tracked;
        for (int i = 0; i < count; ++i) {
            co_await NextFrame{};
            Mark();
        }
    }
    Routine UntilFlag() {
        Tracked tracked;
        co_await WaitUntil{[this] { return m_flag; }};
        Mark();
    }
    Routine Inner() {
        Tracked tracked;
        Recorder::Note("inner:start");
        co_await NextFrame{};
        co_await NextFrame{};
        Recorder::Note("inner:end");
    }
    Routine Outer() {
        Tracked tracked;
        Recorder::Note("outer:start");
        co_await Inner();
        Recorder::Note("outer:after");
        Mark();
    }
    // Ends without suspending, which lets AwaitsImmediate test awaiting a routine that is already
    // over.
    Routine Immediate() {
        Recorder::Note("immediate");
        co_return;
    }
    Routine AwaitsImmediate() {
        co_await Immediate();
        Recorder::Note("after-immediate");
        co_await NextFrame{};
        Mark();
    }
    Routine Failing() {
        Tracked tracked;
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
    Routine CatchesInner() {
        try {
            co_await Failing();
        } catch (const std::runtime_error&) {
            Recorder::Note("caught");
        }
        Mark();
    }
    Routine DestroysOwnObject() {
        Tracked tracked;
        co_await NextFrame{};
        DestroyImmediate(GetGameObject());
        // Still running on the destroyed behaviour's memory until the next wait, which never ends.
        m_flag = true;
        co_await NextFrame{};
        Recorder::Note("resumed after destroy");
    }
};

class Routines : public ::testing::Test {
protected:
    Routines() {
        // The recorder's lines are shared between tests, so leftovers are dropped before this one
        // starts.
        Recorder::Take();
        m_runner = GameObject::Create("Runner")->AddComponent<Runner>();
    }
    ~Routines() override {
        // The world member is destroyed only after this body has run, so the routines must be
        // ended here, before the count is checked.
        Application::ResetForTests();
        EXPECT_EQ(Tracked::Live(), 0);
        // Clears a failed count so that one leak does not fail the tests that follow.
        Tracked::Live() = 0;
        Recorder::Take();
    }

    TestWorld m_world;
    Runner* m_runner = nullptr;
};

TEST_F(Routines, NextFrameResumesOncePerFrame) {
    m_runner->StartRoutine(m_runner->Frames(3));
    m_world.RunFrames(5);
    EXPECT_EQ(m_runner->m_frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(Routines, TimedWaitsResumeOnTheFrameTheTimeIsReached) {
    struct Case {
        double step;
        double seconds;
        int64_t frame;
    };
    // 1 s at 60 fps is 60 frames; at 30 fps the rounded clock step must still not cost a frame.
    for (const Case& c : {Case{1.0 / 60.0, 1.0, 60}, Case{1.0 / 30.0, 1.0, 30}, Case{1.0 / 60.0, 0.5, 30},
                          Case{1.0 / 60.0, 0.0, 1}}) {
        // Restarts the application with the case's step, so frames count from zero again. A new
        // runner is made for each case; the fixture's m_runner must not be used after this.
        Application::ResetForTests(c.step);
        auto* runner = GameObject::Create("Runner")->AddComponent<Runner>();
        runner->StartRoutine(runner->Seconds(c.seconds));
        runner->StartRoutine(runner->RealSeconds(c.seconds));
        // Stops one frame short of the expected one. For 1 s at 30 fps nothing may be marked after
        // 29 frames, and both waits must end on frame 30. A wait of 0 s runs no frames here and
        // still ends on frame 1, not at once.
        m_world.RunFrames(c.frame - 1);
        EXPECT_TRUE(runner->m_frames.empty()) << c.seconds << " s at step " << c.step;
        m_world.RunFrames(1);
        EXPECT_EQ(runner->m_frames, (std::vector<int64_t>{c.frame, c.frame}))
            << c.seconds << " s at step " << c.step;
    }
}

TEST_F(Routines, TimeScaleZeroStallsScaledWaitsOnly) {
    Time::SetTimeScale(0.f);
    m_runner->StartRoutine(m_runner->Seconds(0.5));
    m_runner->StartRoutine(m_runner->RealSeconds(0.5));
    // The real-time wait ends at frame 30 (0.5 s at 60 fps), while the scaled one gains nothing in
    // 120 frames. Once the scale is back at 1 it needs its full 30 frames, which gives 120 + 30 =
    // 150.
    m_world.RunFrames(120);
    EXPECT_EQ(m_runner->m_frames, (std::vector<int64_t>{30}));
    Time::SetTimeScale(1.f);
    m_world.RunFrames(30);
    EXPECT_EQ(m_runner->m_frames, (std::vector<int64_t>{30, 150}));
}

TEST_F(Routines, WaitUntilChecksEachFrame) {
    m_runner->m_flag = true;
    m_runner->StartRoutine(m_runner->UntilFlag());
    m_world.RunFrames(1);
    // True from the start still waits for a frame.
    EXPECT_EQ(m_runner->m_frames, (std::vector<int64_t>{1}));
    m_runner->m_flag = false;
    m_runner->StartRoutine(m_runner->UntilFlag());
    // The second wait starts after frame 1 and finds the flag false on frames 2 to 5, so it ends
    // on frame 6, the first one after the flag is set.
    m_world.RunFrames(4);
    m_runner->m_flag = true;
    m_world.RunFrames(2);
    EXPECT_EQ(m_runner->m_frames, (std::vector<int64_t>{1, 6}));
}

TEST_F(Routines, NestedRoutineRunsAtOnceAndTheOuterResumesWhenItEnds) {
    const RoutineHandle handle = m_runner->StartRoutine(m_runner->Outer());
    EXPECT_EQ(Recorder::Take(), (Lines{"outer:start", "inner:start"}));
    EXPECT_TRUE(handle.IsRunning());
    // Frame 1 only takes the inner routine past its first NextFrame. Frame 2 ends it, and the
    // outer one carries on within that same frame instead of waiting for another.
    m_world.RunFrames(1);
    EXPECT_TRUE(Recorder::Take().empty());
    m_world.RunFrames(1);
    EXPECT_EQ(Recorder::Take(), (Lines{"inner:end", "outer:after"}));
    EXPECT_EQ(m_runner->m_frames, (std::vector<int64_t>{2}));
    EXPECT_FALSE(handle.IsRunning());

    // The awaited routine finishes without suspending, so the outer one runs on to its own
    // NextFrame before StartRoutine returns. It is left waiting there, and the fixture's reset
    // frees it.
    m_runner->StartRoutine(m_runner->AwaitsImmediate());
    EXPECT_EQ(Recorder::Take(), (Lines{"immediate", "after-immediate"}));
}

TEST_F(Routines, AnInnerRoutineExceptionReachesTheOuterOne) {
    m_runner->StartRoutine(m_runner->CatchesInner());
    m_world.RunFrames(1);
    EXPECT_EQ(Recorder::Take(), (Lines{"caught"}));
    EXPECT_EQ(m_runner->m_frames, (std::vector<int64_t>{1}));

    LogCapture log;
    // Here no outer routine can catch the exception, so it ends the routine and is logged once
    // instead of leaving RunFrames.
    const RoutineHandle failing = m_runner->StartRoutine(m_runner->Failing());
    m_world.RunFrames(1);
    EXPECT_FALSE(failing.IsRunning());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.HasError("routine broke"));
}

TEST_F(Routines, EndOfFrameComesAfterLateFrame) {
    struct Late : Recorder {
        Late() : Recorder("x") {}
        Routine AtEnd() {
            co_await EndOfFrame{};
            Note("end");
            co_await EndOfFrame{};
            Note("end2");
        }

    protected:
        // Replaces the recorder's own hook, which is why no "x:started" line is expected. The
        // routine starts during the first frame and still catches the end of that frame; its
        // second wait lasts until the end of the next.
        void OnStarted() override { StartRoutine(AtEnd()); }
    };
    GameObject::Create("Late")->AddComponent<Late>();
    m_world.RunFrames(2);
    EXPECT_EQ(Recorder::Take(), (Lines{"x:created", "x:enabled", "x:pause:false", "x:frame", "x:late", "end",
                                       "x:frame", "x:late", "end2"}));
}

TEST_F(Routines, StopsOnDisableStopAndDestroy) {
    const RoutineHandle a = m_runner->StartRoutine(m_runner->Frames(100));
    const RoutineHandle b = m_runner->StartRoutine(m_runner->Outer());
    m_world.RunFrames(1);
    // Disabling stops routines at once, without waiting for a frame. Three tracked locals are
    // alive at this point, in Frames, Outer and the nested Inner, and all must be freed.
    m_runner->SetEnabled(false);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(Tracked::Live(), 0);
    // Enabling again does not revive stopped routines, so the frame list keeps its single entry.
    m_runner->SetEnabled(true);
    m_world.RunFrames(3);
    EXPECT_EQ(m_runner->m_frames, (std::vector<int64_t>{1}));

    const RoutineHandle c = m_runner->StartRoutine(m_runner->Frames(100));
    const RoutineHandle d = m_runner->StartRoutine(m_runner->Frames(100));
    m_runner->StopRoutine(c);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(d.IsRunning());
    m_runner->GetGameObject()->SetActive(false);
    EXPECT_FALSE(d.IsRunning());
    m_runner->GetGameObject()->SetActive(true);

    const RoutineHandle e = m_runner->StartRoutine(m_runner->Seconds(10));
    // Destroy is deferred, unlike disabling: the routine still counts as running until a frame has
    // been run.
    Object::Destroy(m_runner->GetGameObject());
    EXPECT_TRUE(e.IsRunning());
    m_world.RunFrames(1);
    EXPECT_FALSE(e.IsRunning());
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
    EXPECT_EQ(Tracked::Live(), 0);
}

TEST_F(Routines, ARoutineThatDestroysItsOwnObjectNeverResumes) {
    const RoutineHandle handle = m_runner->StartRoutine(m_runner->DestroysOwnObject());
    m_world.RunFrames(3);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(Recorder::Take().empty());
    EXPECT_EQ(Tracked::Live(), 0);
}

TEST_F(Routines, StartIsRefusedWhenNotActiveAndEnabled) {
    LogCapture log;
    m_runner->SetEnabled(false);
    const RoutineHandle refused = m_runner->StartRoutine(m_runner->Frames(1));
    EXPECT_FALSE(refused.IsRunning());
    // The routine object was already created by the call to Frames, so a refusal must also leave
    // no live local behind.
    EXPECT_EQ(Tracked::Live(), 0);
}

} // namespace
