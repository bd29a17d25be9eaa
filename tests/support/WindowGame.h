#pragma once

#include "engine/ui/Vector2.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace Engine {
class RectTransform;
}

namespace TestSupport {

class VirtualDisplay;

// The whole game in a real SDL window on a virtual display, booted as the executable boots it, with
// frames run by hand on the manual clock. The mouse is the X server's, moved and pressed by xdotool,
// so a click takes the path a player's does (X event, SDL, window, pointer, UI). Launch and Close
// repeat on one data folder, as a player closes the window and starts the game again.
class WindowGame {
public:
    explicit WindowGame(const VirtualDisplay& display);
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // Opens the window and runs the boot frames; false when no window opened. The random source is
    // seeded with seed, so a launch deals the same every time.
    bool Launch(int seed = 1);
    // A later run: the first-time tutorial done, so the start screen opens.
    bool LaunchWithTutorialDone(int seed = 1);
    // The player closes the window: SDL's quit event, the frame that hears it, then the shutdown.
    void Close();
    bool IsLaunched() const { return m_launched; }

    void RunFrames(int64_t frames);
    // Runs frames until done() holds (checked after each); false when it did not within maxFrames.
    // The X server delivers at its own pace, so frames wait for it a little.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600);

    // Window points (y down, from the window's top-left corner) of a screen position (pixels, y up).
    Engine::Vector2 ToWindow(Engine::Vector2 screen) const;
    // Left button pressed and released over the rectangle's centre; true once the game saw both.
    bool Click(const Engine::RectTransform* target);
    // The mouse moved to a screen position in steps (each seen by the game), and its left button.
    bool MoveTo(Engine::Vector2 screen, int steps = 1);
    bool Press();
    bool Release();

    const std::filesystem::path& DataDir() const { return m_dir.Path(); }

private:
    void ResetWorld();
    bool MoveMouse(Engine::Vector2 screen);
    bool Button(bool down);

    const VirtualDisplay& m_display;
    TempDir m_dir;
    bool m_launched = false;
    std::int64_t m_lastEpochMillis = 0;
};

} // namespace TestSupport
