#pragma once

#include "engine/render/Color.h"

namespace Engine {

// A UI colour as floats 0..1 with straight alpha, so tweened and edited values read back exactly.
// Converts from and to the renderer's byte colour.
struct ColorF {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr ColorF() = default;
    constexpr ColorF(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr ColorF(Color c) // NOLINT: implicit on purpose, byte colours are accepted everywhere
        : r(static_cast<float>(c.r) / 255.0f), g(static_cast<float>(c.g) / 255.0f),
          b(static_cast<float>(c.b) / 255.0f), a(static_cast<float>(c.a) / 255.0f) {}

    // 0xRRGGBBAA.
    static constexpr ColorF FromRgba(uint32_t rgba) { return ColorF(Color::FromRgba(rgba)); }

    constexpr Color ToColor() const { return Color::FromFloats(r, g, b, a); }
    constexpr ColorF WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Component-wise product (a tint over a base colour).
    constexpr ColorF operator*(const ColorF& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr ColorF Lerp(const ColorF& x, const ColorF& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr bool operator==(const ColorF&) const = default;
};

} // namespace Engine
