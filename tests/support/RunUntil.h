#pragma once

#include <chrono>
#include <functional>

namespace TestSupport {

class GameHarness;
class WindowGame;

// Frames of the game until done holds (checked after each frame); false when realSeconds passed
// first. The loopback back end and the X server answer in real time, so each frame waits a little
// for them: a bound in frames would be too short under the sanitizers and needlessly long otherwise.
bool RunUntil(GameHarness& game, const std::function<bool()>& done, double realSeconds = 20);
bool RunUntil(WindowGame& game, const std::function<bool()>& done, double realSeconds = 20);
// The same for a test that builds its world without a harness: frames of the engine as it stands.
bool RunUntil(const std::function<bool()>& done, double realSeconds = 20);
// The same for a test that runs the frames itself.
bool RunUntil(const std::function<void()>& frame, const std::function<bool()>& done, double realSeconds,
              std::chrono::microseconds pause);

} // namespace TestSupport
