#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace TestSupport {

// An X server of the test's own (Xvfb, on a display number it picks itself), so that a test can run
// the game in a real SDL window. While it lives, DISPLAY names it, WAYLAND_DISPLAY and SDL_VIDEODRIVER
// are unset (SDL chooses the X11 driver as a player's desktop would) and SDL_AUDIODRIVER is "dummy"
// (nothing is played through the machine); all four come back when it goes.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Empty when the display is up; otherwise why not (for GTEST_SKIP).
    const std::string& Problem() const { return m_problem; }
    // ":N"
    const std::string& Name() const { return m_name; }

    // Runs xdotool with these arguments on this display and waits for it; false when it failed.
    bool XdoTool(const std::vector<std::string>& args) const;

    // Empty when every program the window tests need is installed; otherwise which is missing.
    static std::string MissingPrograms();

private:
    struct Saved {
        std::string name;
        bool set = false;
        std::string value;
    };

    void SetEnvironment();
    void RestoreEnvironment();

    pid_t m_server = -1;
    std::string m_name;
    std::string m_problem;
    std::vector<Saved> m_saved;
};

} // namespace TestSupport
