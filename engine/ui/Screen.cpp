/*
 * Keeps the size, density and safe area in one static object, built on first use, which all the
 * functions here read or write through State(). Without a set safe area, the area is computed from
 * the current size at each call, so it follows later size changes.
 */
#include "engine/ui/Screen.h"

#include "engine/Application.h"

#include <cmath>

namespace Engine {
namespace {

struct ScreenState {
    int width = Screen::DEFAULT_WIDTH;
    int height = Screen::DEFAULT_HEIGHT;
    float dpi = 0.0f;
    bool safeAreaSet = false;
    Rect safeArea;
};

ScreenState& State() {
    static ScreenState s;
    return s;
}

} // namespace

int Screen::Width() {
    return State().width;
}

int Screen::Height() {
    return State().height;
}

void Screen::SetSize(int width, int height) {
    // Repeating the current size does nothing, so callers may set it every frame without causing
    // redraws.
    if (width > 0 && height > 0 && (width != State().width || height != State().height)) {
        Application::RequestRedraw();
        State().width = width;
        State().height = height;
    }
}

float Screen::Dpi() {
    return State().dpi;
}

void Screen::SetDpi(float dpi) {
    // NaN, infinity, zero and negative values are all stored as 0, the value for an unknown
    // density.
    State().dpi = std::isfinite(dpi) && dpi > 0.0f ? dpi : 0.0f;
}

Rect Screen::SafeArea() {
    const ScreenState& s = State();
    if (s.safeAreaSet) {
        return s.safeArea;
    }
    return {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(const Rect& area) {
    State().safeArea = area;
    State().safeAreaSet = true;
}

void Screen::ClearSafeArea() {
    State().safeAreaSet = false;
}

void Screen::Reset() {
    State() = ScreenState{};
}

} // namespace Engine
