#pragma once

#include "engine/render/Color.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Vector2.h"

#include <functional>

namespace UI {

// Reads a rectangle of what the screen shows into a picture. Call it after the frame was drawn
// (from an end-of-frame routine) so the picture is the one the player sees.
class SnapShot {
public:
    using Callback = std::function<void(Engine::PixelBuffer picture)>;

    // What shows where no UI is drawn, as in a frame of the game.
    static constexpr Engine::Color BACKGROUND{18, 20, 28, 255};

    // The element's rectangle as drawn, with every scale above it up to its canvas.
    static void TakeCanvasSnapshot(const Engine::RectTransform* rectTransform, const Callback& callback);
    // origin is measured from the canvas centre, in canvas units like width and height.
    static void TakeCanvasSnapshot(Engine::Vector2 origin, float width, float height,
                                   const Callback& callback);
    // The full canvas width, width x aspectRatio high, centred on the point's height (clamped).
    static void TakeCanvasSnapshot(Engine::Vector2 pointOfInterest, const Callback& callback,
                                   float aspectRatio);

    static float ScreenScalerX();
    static float ScreenScalerY();
    static int CanvasSizeToScreenSizeX(float width);
    static int CanvasSizeToScreenSizeY(float height);
    static int CanvasPositionToScreenPositionX(float x);
    static int CanvasPositionToScreenPositionY(float y);
    // The product of the element's scale and its ancestors' up to (not including) the first canvas.
    static Engine::Vector2 GlobalScaleFromCanvas(const Engine::RectTransform* rectTransform);

    // A rectangle of screen pixels, x and y its lower-left corner as the UI counts them.
    static Engine::PixelBuffer ReadScreen(const Engine::Rect& screenRect);
    // Without a picture to read (a window, or headless without an offscreen renderer) the UI is
    // drawn again into memory, by a screen-sized renderer kept for the next picture with its shapes
    // and texts; this gives it back (low memory). The next picture makes a new one.
    static void ReleaseMemory();
};

} // namespace UI
