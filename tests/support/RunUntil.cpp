/*
 * Steps frames until a condition holds or a wall-clock budget is spent. The shorter overloads
 * choose whose frames to run and how long to pause between them, then hand over to the
 * four-argument one, whose loop does the work.
 */
#include "tests/support/RunUntil.h"

#include "engine/Application.h"
#include "tests/support/GameHarness.h"
#include "tests/support/WindowGame.h"

#include <thread>

namespace TestSupport {

bool RunUntil(const std::function<void()>& frame, const std::function<bool()>& done, double realSeconds,
              std::chrono::microseconds pause) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        // The condition is tested before the clock: one that holds already returns true with no
        // frame run, even with realSeconds at 0.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        frame();
        std::this_thread::sleep_for(pause);
    }
    return true;
}

bool RunUntil(const std::function<bool()>& done, double realSeconds) {
    return RunUntil([] { Engine::Application::RunFrames(1); }, done, realSeconds,
                    std::chrono::microseconds(200));
}

bool RunUntil(GameHarness& game, const std::function<bool()>& done, double realSeconds) {
    return RunUntil([&game] { game.RunFrames(1); }, done, realSeconds, std::chrono::microseconds(200));
}

bool RunUntil(WindowGame& game, const std::function<bool()>& done, double realSeconds) {
    return RunUntil([&game] { game.RunFrames(1); }, done, realSeconds, std::chrono::milliseconds(1));
}

} // namespace TestSupport
