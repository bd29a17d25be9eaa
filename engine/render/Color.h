#pragma once

#include <cstdint>

namespace Engine {

// An sRGB colour with straight (not premultiplied) alpha, one byte per channel: what image files and
// read-back pixels hold, so a colour written and read back compares exactly.
struct Color {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    static constexpr Color FromFloats(float r, float g, float b, float a = 1.0f) {
        return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
    }
    // 0xRRGGBBAA.
    static constexpr Color FromRgba(uint32_t rgba) {
        return {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
    }
    // The same colour with its alpha multiplied by a factor (a canvas group's or a fade's alpha).
    constexpr Color WithAlphaScaled(float factor) const {
        return {r, g, b, ToByte(static_cast<float>(a) / 255.0f * factor)};
    }
    constexpr bool operator==(const Color&) const = default;

    static constexpr uint8_t ToByte(float v) {
        if (!(v > 0.0f)) // NaN reads as 0
            return 0;
        if (v >= 1.0f)
            return 255;
        return static_cast<uint8_t>(v * 255.0f + 0.5f);
    }
};

namespace Colors {
inline constexpr Color WHITE{255, 255, 255, 255};
inline constexpr Color BLACK{0, 0, 0, 255};
inline constexpr Color TRANSPARENT{0, 0, 0, 0};
} // namespace Colors

} // namespace Engine
