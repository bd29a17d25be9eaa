#pragma once

#include "tests/support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace TestSupport {

// Boots the whole game headless on the manual clock in a temporary data folder, as the executable
// does, and lets a test drive frames, keys and pause/resume. Boot and Shutdown can be repeated on the
// same folder to simulate restarts.
class GameHarness {
public:
    GameHarness();
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Opens the stores, loads the launch scene and runs frames until the main scene is up.
    void Boot();
    // The same, with a step run after the boot object has run its list and before anything has started.
    void Boot(const std::function<void()>& beforeStart);
    // A later run: the first-time tutorial is done, so the first frame opens the start screen.
    void BootWithTutorialDone();
    // Quits the application (every manager hears it), destroys the world and closes the stores.
    void Shutdown();
    bool IsBooted() const { return m_booted; }

    void RunFrames(int64_t frames);
    void RunSeconds(double seconds);
    void PressBack();
    void Pause();
    void Resume();

    const std::filesystem::path& DataDir() const { return m_dir.Path(); }

private:
    void ResetWorld();

    TempDir m_dir;
    bool m_booted = false;
};

} // namespace TestSupport
