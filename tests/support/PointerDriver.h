#pragma once

#include "engine/ui/Vector2.h"

#include <cstdint>

namespace Engine {
class RectTransform;
}

namespace TestSupport {

// Drives the mouse pointer through whole frames: taps and drags in screen pixels (y up from the
// lower-left corner), or between the centres of UI rectangles.
class PointerDriver {
public:
    // Frames a drag spends moving between its press and its release.
    static constexpr int DEFAULT_DRAG_STEPS = 6;

    // Press and release in one frame, then that frame runs.
    static void Tap(Engine::Vector2 position);
    static void Tap(const Engine::RectTransform* target);

    // Press at from; moves in steps frames to to; release there; one frame runs after each event.
    static void Drag(Engine::Vector2 from, Engine::Vector2 to, int steps = DEFAULT_DRAG_STEPS);
    static void Drag(const Engine::RectTransform* from, Engine::Vector2 to, int steps = DEFAULT_DRAG_STEPS);

    // The centre of the rectangle on the screen.
    static Engine::Vector2 CentreOf(const Engine::RectTransform* rect);

    PointerDriver() = delete;
};

} // namespace TestSupport
