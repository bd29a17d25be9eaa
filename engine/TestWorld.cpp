/*
 * Drives the application for tests: it resets the engine on both ends of its life and turns
 * seconds into whole frames.
 */
#include "engine/TestWorld.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"

#include <cmath>
#include <exception>

namespace Engine {

TestWorld::TestWorld(double step, int64_t epochMillis) {
    Application::ResetForTests(step, epochMillis);
}

TestWorld::~TestWorld() {
    // An exception leaving a destructor would end the program.
    try {
        Application::ResetForTests();
    } catch (const std::exception& error) {
        Log::Error(std::string("TestWorld: reset failed: ") + error.what());
    }
}

ManualClock& TestWorld::Clock() const {
    return *Time::GetManualClock();
}

void TestWorld::RunFrames(int64_t count) const {
    Application::RunFrames(count);
}

void TestWorld::RunSeconds(double seconds) const {
    const double step = Clock().Step();
    // One second at 1/60 gives 60 frames; the tolerance stops a tiny rounding excess from making
    // it 61.
    RunFrames(static_cast<int64_t>(std::ceil(seconds / step - Time::WAIT_TOLERANCE)));
}

} // namespace Engine
