#pragma once

#include <algorithm>

namespace Engine {

// A point in pixels of the current target, y down.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
    constexpr bool operator==(const Point&) const = default;
};

// An axis-aligned rectangle in pixels of the current target: top-left corner and size, y down.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr float Right() const { return x + w; }
    constexpr float Bottom() const { return y + h; }
    constexpr bool IsEmpty() const { return !(w > 0.0f && h > 0.0f); }
    constexpr bool Contains(Point p) const { return p.x >= x && p.y >= y && p.x < Right() && p.y < Bottom(); }
    // The overlap; empty (zero size) when the two do not meet.
    constexpr Rect Intersect(const Rect& o) const {
        float left = std::max(x, o.x);
        float top = std::max(y, o.y);
        float right = std::min(Right(), o.Right());
        float bottom = std::min(Bottom(), o.Bottom());
        if (!(right > left && bottom > top))
            return {left, top, 0.0f, 0.0f};
        return {left, top, right - left, bottom - top};
    }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace Engine
