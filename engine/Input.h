#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine {

// The keys the game reads. ESCAPE is the system back key.
enum class Key : uint8_t {
    ESCAPE,
    RETURN,
    SPACE,
    BACKSPACE,
    TAB,
    UP,
    DOWN,
    LEFT,
    RIGHT,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    COUNT
};

// Per-frame input state. Key events (from the window, or injected by tests) queue up and take
// effect in the input phase of the next frame; their state then holds for that whole frame.
// Pointer input joins here with the UI toolkit: its events will queue the same way.
// Main thread only.
class Input {
public:
    // True only in the frame the key went down.
    static bool GetKeyDown(Key key);
    // True only in the frame the key went up.
    static bool GetKeyUp(Key key);
    // Held.
    static bool GetKey(Key key);
    static bool AnyKeyDown();

    // Queued for the next input phase (the window's events go the same way).
    static void InjectKeyDown(Key key);
    static void InjectKeyUp(Key key);
    // Down now, up in the frame after (a tap of the key).
    static void InjectKeyPress(Key key);

    // A layer drawn above the whole game (an ad card) holds the keyboard while it is up, as it holds
    // the pointer: the reads above and the frame's typed text answer nothing. A key that goes down
    // meanwhile stays quiet until it is released, even if that comes after the capture.
    static void SetCaptured(bool captured);
    static bool IsCaptured();
    // The holder's read while captured: the key went down this frame.
    static bool GetCapturedKeyDown(Key key);

    // The application's input phase: applies the queued events.
    static void BeginFrame();
    static void Reset();
};

} // namespace Engine
