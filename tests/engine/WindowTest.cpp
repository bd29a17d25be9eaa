#include "engine/Window.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/TestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Engine;

namespace {

// SDL's dummy video driver needs no display, so the event translation can be checked anywhere.
TEST(WindowTest, SdlEventsBecomeApplicationAndInputEvents) {
    TestWorld world;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<Window> window = Window::Open("Dorix test", 54, 96);
    ::unsetenv("SDL_VIDEODRIVER");
    if (!window) {
        GTEST_SKIP() << "no SDL dummy video driver";
    }
    const Uint32 id = SDL_GetWindowID(window->GetSdlWindow());
    auto push = [](SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_AC_BACK;
    push(key);
    SDL_Event window_event{};
    window_event.type = SDL_WINDOWEVENT;
    window_event.window.windowID = id;
    window_event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(window_event);
    window_event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(window_event);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);

    window->PumpEvents();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::ESCAPE));
    EXPECT_TRUE(Application::IsPaused());
    EXPECT_FALSE(Application::HasFocus());
    EXPECT_TRUE(Application::IsQuitting());

    window->BeginDraw();
    window->EndDraw();
    EXPECT_GT(window->GetWidth(), 0);
}

} // namespace
