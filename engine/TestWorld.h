#pragma once

#include "engine/Clock.h"

#include <cstdint>

namespace Engine {

// A clean engine world on a manual clock for one test: resets everything when made and again when
// it goes, so no test sees another's objects, scenes, routines or time.
//
//   Engine::TestWorld world;                 // 1/60 s a frame
//   auto* object = Engine::GameObject::Create("Probe");
//   object->AddComponent<MyBehaviour>();     // OnCreated, OnEnabled now
//   world.RunFrames(1);                      // OnAppPause(false), OnStarted, OnFrame...
class TestWorld {
public:
    explicit TestWorld(double step = ManualClock::DEFAULT_STEP,
                       int64_t epochMillis = ManualClock::DEFAULT_EPOCH_MILLIS);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    ManualClock& Clock() const;
    void RunFrames(int64_t count) const;
    // Enough frames for at least seconds to pass on the manual clock.
    void RunSeconds(double seconds) const;
};

} // namespace Engine
