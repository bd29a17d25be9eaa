#pragma once

#include "engine/render/Rect.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class Renderer;

// What a graphic needs to draw itself: the renderer and the way from UI space (y up) to the
// renderer's pixels (y down), and the alpha of the canvas groups above it.
struct UIDrawContext {
    Renderer* renderer = nullptr;
    // Height of the renderer's target in pixels: the flip from y up to y down.
    float targetHeight = 0.0f;
    // Product of the canvas groups' alphas above the graphic.
    float alpha = 1.0f;

    // A screen rectangle (lower-left corner, y up) as the renderer's rectangle (top-left, y down).
    Rect ToTarget(const Rect& screen) const {
        return {screen.x, targetHeight - screen.y - screen.h, screen.w, screen.h};
    }
    Point ToTarget(Vector2 screen) const { return {screen.x, targetHeight - screen.y}; }
};

} // namespace Engine
