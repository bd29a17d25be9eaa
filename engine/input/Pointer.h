#pragma once

#include "engine/ui/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Engine {

// Pointer (touch) input in screen pixels, y up from the lower-left corner of the screen. The mouse
// stands for the first finger (MOUSE_ID); further fingers have their own ids. Events (from the window,
// or injected by tests) queue up and take effect in the input phase of the next frame, in the order
// they came, so a press and a release in the same frame still make a click. Main thread only.
class Pointer {
public:
    static constexpr int MOUSE_ID = 0;
    // Fingers beyond this many at once are ignored.
    static constexpr int MAX_POINTERS = 10;

    enum class EventType : uint8_t { DOWN, MOVE, UP, WHEEL, CANCEL };
    struct Event {
        EventType type = EventType::MOVE;
        int id = MOUSE_ID;
        Vector2 position;
        // WHEEL only: scroll amount, y up (away from the user), in wheel steps.
        Vector2 wheel;
    };

    static void InjectDown(Vector2 position, int id = MOUSE_ID);
    static void InjectMove(Vector2 position, int id = MOUSE_ID);
    static void InjectUp(Vector2 position, int id = MOUSE_ID);
    static void InjectWheel(Vector2 position, Vector2 amount);
    // The pointer is gone without a release (the window lost the touch): no click follows.
    static void InjectCancel(int id = MOUSE_ID);
    // Down now, up in the same frame: a tap.
    static void InjectTap(Vector2 position, int id = MOUSE_ID);

    // This frame's events, in order.
    static std::span<const Event> FrameEvents();
    // State after this frame's events.
    static bool IsDown(int id = MOUSE_ID);
    static Vector2 GetPosition(int id = MOUSE_ID);
    static bool WentDown(int id = MOUSE_ID);
    static bool WentUp(int id = MOUSE_ID);

    // The application's input phase: applies the queued events.
    static void BeginFrame();
    static void Reset();

    static bool IsValidId(int id) { return id >= 0 && id < MAX_POINTERS; }
};

} // namespace Engine
