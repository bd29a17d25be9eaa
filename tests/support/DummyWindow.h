#pragma once

#include "engine/Window.h"

#include <cstdlib>
#include <memory>

namespace TestSupport {

// A 54x96 window on SDL's dummy video driver, which needs no display; null where SDL has no such
// driver, and the test skips. The driver is asked for only while the window opens.
inline std::unique_ptr<Engine::Window> OpenDummyWindow() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<Engine::Window> window = Engine::Window::Open("Dorix test", 54, 96);
    ::unsetenv("SDL_VIDEODRIVER");
    return window;
}

} // namespace TestSupport
