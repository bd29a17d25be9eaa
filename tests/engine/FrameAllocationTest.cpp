/*
 * Checks that a warmed-up frame loop makes no heap allocations. Fifty busy behaviours keep
 * routines and repeating calls going while key presses and two frame stages add work. Counting
 * covers only the frames after the warm-up, and the counters checked at the end prove that the
 * work really ran.
 */
#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/Input.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

// This test program's allocations are counted while a test asks.
DORIX_COUNT_ALLOCATIONS()

using namespace Engine;

namespace {

// Uses every per-frame service: hooks, each kind of wait, nested routines, repeating calls.
class Busy : public Behaviour {
public:
    long m_frames = 0;
    long m_calls = 0;
    long m_loops = 0;

    void Tick() { ++m_calls; }

protected:
    void OnStarted() override {
        StartRoutine(Loop());
        InvokeRepeating(&Busy::Tick, 0.0, 0.05);
    }
    void OnFrame() override { ++m_frames; }
    void OnLateFrame() override { ++m_frames; }

private:
    Routine Step() {
        co_await NextFrame{};
        co_await WaitRealSeconds{0.02};
    }
    // Never finishes, so each pass goes through four kinds of wait within one routine, and no new
    // routine is started while allocations are counted.
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            co_await WaitSeconds{0.05};
            co_await WaitUntil{[] { return Time::FrameCount() % 2 == 0; }};
            co_await EndOfFrame{};
            ++m_loops;
        }
    }
};

TEST(FrameAllocationTest, SteadyStateFramesAllocateNothing) {
    TestWorld world;
    std::vector<Busy*> busy;
    for (int i = 0; i < 50; ++i) {
        busy.push_back(GameObject::Create("Busy")->AddComponent<Busy>());
    }
    GameObject* inactive = GameObject::Create("Inactive");
    inactive->AddComponent<Busy>();
    inactive->SetActive(false);
    long stageRuns = 0;
    Application::AddFrameStage(Application::FrameStage::ANIMATION, [&stageRuns] { ++stageRuns; });
    Application::AddFrameStage(Application::FrameStage::DRAW, [&stageRuns] { ++stageRuns; });
    // Lets start-up work, such as starting the routines, happen before counting begins.
    world.RunFrames(30);

    TestSupport::AllocationCounter::Start();
    for (int i = 0; i < 120; ++i) {
        Input::InjectKeyPress(Key::SPACE);
        world.RunFrames(1);
    }
    // Counting stops before the expectations, so nothing they allocate is included.
    TestSupport::AllocationCounter::Stop();
    EXPECT_EQ(TestSupport::AllocationCounter::Count(), 0);
    EXPECT_GT(busy.front()->m_loops, 10);
    EXPECT_GT(busy.front()->m_calls, 10);
    // Two stages run once per frame over 30 + 120 frames: 2 * 150 = 300.
    EXPECT_EQ(stageRuns, 300);
}

} // namespace
