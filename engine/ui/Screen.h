#pragma once

#include "engine/render/Rect.h"

namespace Engine {

// The screen the UI lays out on: its size in pixels, its pixel density and its safe area. The window
// keeps these current; headless runs use the defaults (a 1080 x 1920 portrait phone) or set them.
class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 1080;
    static constexpr int DEFAULT_HEIGHT = 1920;

    static int Width();
    static int Height();
    // Non-positive sizes are refused.
    static void SetSize(int width, int height);
    // Dots per inch; 0 when the display does not say.
    static float Dpi();
    static void SetDpi(float dpi);
    // The part of the screen clear of notches and rounded corners, in pixels from the lower-left
    // corner (y up). The whole screen unless set.
    static Rect SafeArea();
    static void SetSafeArea(const Rect& area);
    // Clears a set safe area: it follows the screen size again.
    static void ClearSafeArea();

    static void Reset();
};

} // namespace Engine
