#pragma once

#include "engine/ui/Vector2.h"

namespace Engine {
class RectTransform;
}

namespace TestSupport {

// Drives the mouse pointer through whole frames: taps in screen pixels (y up from the lower-left
// corner) or on the centres of UI rectangles. Pieces are dragged by tests/support/PlayBot.h.
class PointerDriver {
public:
    // Press and release in one frame, then that frame runs.
    static void Tap(Engine::Vector2 position);
    static void Tap(const Engine::RectTransform* target);

    // The centre of the rectangle on the screen.
    static Engine::Vector2 CentreOf(const Engine::RectTransform* rect);

    PointerDriver() = delete;
};

} // namespace TestSupport
