#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/Input.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations while a test asks; replaces the global allocation functions of this
// test program only.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// The nothrow forms too, or the library's own would pair with our delete (a mismatch under ASan).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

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
    world.RunFrames(30);

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 120; ++i) {
        Input::InjectKeyPress(Key::SPACE);
        world.RunFrames(1);
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(busy.front()->m_loops, 10);
    EXPECT_GT(busy.front()->m_calls, 10);
    EXPECT_EQ(stageRuns, 300);
}

} // namespace
