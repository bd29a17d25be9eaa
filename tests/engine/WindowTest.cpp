#include "engine/Window.h"
#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/TestWorld.h"
#include "tests/support/DummyWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// SDL's dummy video driver needs no display, so the event translation can be checked anywhere.
TEST(WindowTest, SdlEventsBecomeApplicationAndInputEvents) {
    TestWorld world;
    std::unique_ptr<Window> window = TestSupport::OpenDummyWindow();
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

// The portrait window at its largest within the usable area: full height where the width allows.
TEST(WindowTest, TheWindowFitsTheLargestSizeOfItsShapeIntoTheArea) {
    const struct {
        int areaWidth, areaHeight;
        Window::WindowSize fit;
    } cases[] = {
        {1366, 768, {432, 768}},   // a laptop: 540x960 would not fit
        {1920, 1040, {585, 1040}}, // a desktop less its panel: larger than 540x960
        {1920, 1080, {607, 1080}}, // whole pixels, never over the area
        {400, 1000, {400, 711}},   // narrower than the shape: the full width
        {540, 960, {540, 960}},    {1, 1, {1, 1}}, {0, 768, {540, 960}}, // no area known: the asked size
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Window::FitToArea(540, 960, c.areaWidth, c.areaHeight), c.fit)
            << c.areaWidth << "x" << c.areaHeight;
    }
}

// Closing the window sends the game to the background before it quits, as a phone does before it
// ends an app: what the game keeps on its way to the background is kept when the window closes.
TEST(WindowTest, ClosingTheWindowPausesBeforeQuitting) {
    TestWorld world;
    std::unique_ptr<Window> window = TestSupport::OpenDummyWindow();
    if (!window) {
        GTEST_SKIP() << "no SDL dummy video driver";
    }
    struct Probe : Behaviour {
        std::vector<std::string>* seen = nullptr;
        void OnAppPause(bool paused) override { seen->push_back(paused ? "pause" : "resume"); }
        void OnAppQuit() override { seen->push_back("quit"); }
    };
    std::vector<std::string> seen;
    GameObject::Create("Probe")->AddComponent<Probe>()->seen = &seen;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    window->PumpEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "quit"}));
}

// A driver asked for by name opens the asked size: it has no real display to fit.
TEST(WindowTest, ADriverWithoutADisplayKeepsTheAskedSize) {
    TestWorld world;
    std::unique_ptr<Window> window = TestSupport::OpenDummyWindow();
    if (!window) {
        GTEST_SKIP() << "no SDL dummy video driver";
    }
    EXPECT_EQ(window->GetWidth(), 54);
    EXPECT_EQ(window->GetHeight(), 96);
}

} // namespace
