/*
 * Pushes raw SDL events into a window and checks what Pointer and TextInput report for the frame.
 * The path runs from SDL_PushEvent through Window::PumpEvents to the two BeginFrame calls, and the
 * frame's events and text are read after those.
 */
#include "engine/TestWorld.h"
#include "engine/Window.h"
#include "engine/input/Pointer.h"
#include "engine/input/TextInput.h"
#include "engine/ui/Screen.h"
#include "tests/support/DummyWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace Engine;

namespace {

// SDL's dummy video driver needs no display.
TEST(WindowPointerTest, MouseFingersAndTextBecomePointerAndTextInput) {
    TestWorld world;
    std::unique_ptr<Window> window = TestSupport::OpenDummyWindow();
    if (!window) {
        GTEST_SKIP() << "no SDL dummy video driver";
    }
    ASSERT_NE(window->GetRenderer(), nullptr);
    const float height = static_cast<float>(window->GetHeight());
    auto push = [](SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); };
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    push(down);
    SDL_Event touchCopy = down; // SDL's mouse copy of a touch: ignored, the finger event counts
    touchCopy.button.which = SDL_TOUCH_MOUSEID;
    push(touchCopy);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL's finger id is not passed through: this finger is reported as id 1 below.
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    // SDL gives finger positions as fractions of the window measured from the top, so 0.25 becomes
    // 0.75 of the height once y points up.
    finger.tfinger.y = 0.25f;
    push(finger);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "d\xc3\xa9");
    push(text);

    window->PumpEvents();
    Pointer::BeginFrame();
    TextInput::BeginFrame();
    const auto events = Pointer::FrameEvents();
    // Three pointer events went in and two come out, since the touch copy is dropped.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Pointer::EventType::DOWN);
    EXPECT_EQ(events[0].id, Pointer::MOUSE_ID);
    EXPECT_EQ(events[0].position.x, 10.0f);
    EXPECT_EQ(events[0].position.y, height - 20.0f) << "y up from the bottom";
    EXPECT_EQ(events[1].id, 1) << "the first finger after the mouse";
    EXPECT_EQ(events[1].position.y, height * 0.75f);
    EXPECT_EQ(TextInput::FrameText(), "d\xc3\xa9");
    EXPECT_EQ(Screen::Height(), window->GetHeight());
}

} // namespace
