/*
 * Paints a picture on the CPU, pixel by pixel, from three palette colours. Paint fixes the mixed
 * colours, the dice and the confetti once, then layers each pixel from back to front: sky, glow,
 * rays, confetti, dice, and last the rounded outline as alpha. Shapes are signed distances in
 * pixels, negative inside; Cover turns a distance into an opacity and Mix blends by it. No state
 * survives a call and the number sequence restarts each time, so equal arguments give equal
 * pictures.
 */
#include "platform/MediationArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Platform {

namespace {

constexpr int MAX_SIDE = 4096;
constexpr float PI = 3.14159265f;

// Channels run from 0 to 1 while layers are blended, so rounding to bytes happens once, when the
// pixel is stored.
struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

Rgb ToRgb(Engine::Color c) {
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
            static_cast<float>(c.b) / 255.0f};
}

// t = 0 gives a and t = 1 gives b. t is not clamped here, so callers must keep it in that range.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Signed distance to a rounded square of half side `half` and corner radius `radius`.
float RoundedSquare(float x, float y, float half, float radius) {
    // With half 10 and radius 2, the point (10, 0) gives qx = 2 and qy = -8, so 2 + 0 - 2 = 0: on
    // the edge. The centre gives 0 - 8 - 2 = -10.
    const float qx = std::fabs(x) - (half - radius);
    const float qy = std::fabs(y) - (half - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The same distance with separate half sides. The radius must not exceed the smaller one, or the
// inner box it is measured from would have a negative size.
float RoundedRect(float x, float y, float halfW, float halfH, float radius) {
    const float qx = std::fabs(x) - (halfW - radius);
    const float qy = std::fabs(y) - (halfH - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Coverage of a shape at a signed distance (pixels), with an edge `soft` pixels wide.
float Cover(float distance, float soft = 1.0f) {
    // The ramp is centred on the outline: with soft = 1, distance -0.5 is fully covered, 0 is half
    // covered and 0.5 is clear.
    return Clamp01(0.5f - distance / soft);
}

// Centre and side are in pixels, and positive degrees turn clockwise on the screen. The value
// indexes PIPS directly, whose row 0 is a blank face, so it must be 0 to 6.
struct Die {
    float x, y, size, degrees;
    int value;
};

// Pip cells of a face, row by row from the top.
constexpr std::array<std::array<bool, 9>, 7> PIPS = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0, 0},
    {1, 0, 0, 0, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 1, 0, 0, 0, 1},
    {1, 0, 1, 0, 0, 0, 1, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0, 1},
    {1, 0, 1, 1, 0, 1, 1, 0, 1},
}};

struct Confetto {
    float x, y, radius;
    int tone;
};

} // namespace

Engine::PixelBuffer MediationArtwork::Paint(const Palette& palette, int width, int height,
                                            float cornerRadius) {
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) {
        return {};
    }
    Engine::PixelBuffer pixels(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Sizes scale with the shorter side and positions with w and h, so dice stay square in a
    // picture that is not.
    const float unit = std::min(w, h);
    const Rgb primary = ToRgb(palette.primary);
    const Rgb secondary = ToRgb(palette.secondary);
    const Rgb accent = ToRgb(palette.accent);
    const Rgb deep = Mix(primary, Rgb{0.03f, 0.03f, 0.10f}, 0.45f);
    const Rgb white{1.0f, 1.0f, 1.0f};
    const Rgb faceTop{1.0f, 0.992f, 0.972f};
    const Rgb faceSide = Mix(faceTop, primary, 0.28f);
    const Rgb pipColor = Mix(primary, Rgb{0.05f, 0.05f, 0.15f}, 0.35f);

    const float glowX = 0.5f * w;
    const float glowY = 0.46f * h;

    const std::array<Die, 3> dice = {{
        {0.29f * w, 0.63f * h, 0.30f * unit, -17.0f, 5},
        {0.72f * w, 0.60f * h, 0.27f * unit, 13.0f, 3},
        {0.50f * w, 0.33f * h, 0.25f * unit, 5.0f, 6},
    }};

    // Confetti from a fixed sequence, so every card draws the same picture.
    std::array<Confetto, 28> confetti{};
    uint32_t seed = 0x9E3779B9u;
    const auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same
        // everywhere. The top 24 bits fit a float exactly, giving a value from 0 up to but not
        // including 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (Confetto& c : confetti) {
        // The top corners stay clear for the card's buttons.
        for (int tries = 0; tries < 8; ++tries) {
            // Each try draws two numbers, so a rejected place shifts the rest of the sequence. If
            // all eight tries fail, the last place is kept.
            c.x = next() * w;
            c.y = next() * h;
            if (c.y > 0.2f * unit || (c.x > 0.25f * unit && c.x < w - 0.25f * unit)) {
                break;
            }
        }
        c.radius = (0.008f + next() * 0.016f) * unit;
        // The number stays below 1, so the tone is 0, 1 or 2.
        c.tone = static_cast<int>(next() * 3.0f);
    }

    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            // Distances are measured from the pixel's centre, hence the half.
            const float x = static_cast<float>(px) + 0.5f;
            const float y = static_cast<float>(py) + 0.5f;
            // The sky: deep at the bottom, a glow of the secondary colour behind the dice, and rays.
            Rgb c = Mix(primary, deep, Clamp01(y / h));
            const float dx = x - glowX;
            const float dy = y - glowY;
            const float distance = std::hypot(dx, dy) / unit;
            // The glow ends 0.62 units from its centre. Halfway, at 0.31, fall is 0.5 and glow
            // 0.25, so the secondary colour takes about 19 %.
            const float fall = Clamp01(1.0f - distance / 0.62f);
            const float glow = fall * fall;
            c = Mix(c, secondary, glow * 0.75f);
            const float angle = std::atan2(dy, dx);
            // Nine rays of 20 degrees with equal gaps. The multiplier must be whole for the
            // pattern to close where atan2 jumps from pi to -pi.
            const float ray = std::sin(angle * 9.0f) > 0.0f ? 1.0f : 0.0f;
            c = Mix(c, white, ray * 0.07f * Clamp01(1.0f - distance / 0.9f));

            for (const Confetto& f : confetti) {
                // A cheap box test spares most pixels the square root; the margin of one pixel
                // covers the soft edge, which ends at half a pixel.
                if (std::fabs(x - f.x) > f.radius + 1.0f || std::fabs(y - f.y) > f.radius + 1.0f) {
                    continue;
                }
                const float d = std::hypot(x - f.x, y - f.y) - f.radius;
                if (d < 1.0f) {
                    const Rgb tone = f.tone == 0 ? accent : f.tone == 1 ? white : secondary;
                    c = Mix(c, tone, Cover(d) * 0.8f);
                }
            }

            for (const Die& die : dice) {
                const float half = die.size / 2.0f;
                const float radius = die.size * 0.2f;
                // The full side is enough reach for the tilted body, its shifted shadow and the
                // shadow's blur.
                const float reach = die.size;
                if (std::fabs(x - die.x) > reach || std::fabs(y - die.y) > reach) {
                    continue;
                }
                const float rad = die.degrees * PI / 180.0f;
                const float cs = std::cos(rad);
                const float sn = std::sin(rad);
                const auto local = [&](float ox, float oy, float& lx, float& ly) {
                    // The offset is taken off before the turn back into the die's own axes, so
                    // shadow and lift point the same way on the screen whatever the tilt.
                    const float rx = x - die.x - ox;
                    const float ry = y - die.y - oy;
                    lx = rx * cs + ry * sn;
                    ly = -rx * sn + ry * cs;
                };
                float lx = 0.0f;
                float ly = 0.0f;
                // Soft shadow below and to the right.
                local(0.05f * die.size, 0.11f * die.size, lx, ly);
                const float shadow = Cover(RoundedSquare(lx, ly, half, radius), 0.09f * die.size);
                c = Mix(c, Rgb{0.02f, 0.02f, 0.08f}, shadow * 0.38f);
                // The body (its lower edge shows as the side), then the face lifted above it.
                local(0.0f, 0.0f, lx, ly);
                c = Mix(c, faceSide, Cover(RoundedSquare(lx, ly, half, radius)));
                local(0.0f, -0.055f * die.size, lx, ly);
                const float faceDistance = RoundedSquare(lx, ly, half * 0.97f, radius);
                const float face = Cover(faceDistance);
                // The pips lie well inside the face, so nothing is left to draw for this die here.
                if (face <= 0.0f) {
                    continue;
                }
                // A touch of light at the top of the face.
                const Rgb lit = Mix(faceTop, white, Clamp01(-ly / half) * 0.6f);
                c = Mix(c, lit, face);
                const auto& cells = PIPS[static_cast<std::size_t>(die.value)];
                const float step = die.size * 0.26f;
                const float pip = die.size * 0.085f;
                for (int i = 0; i < 9; ++i) {
                    if (!cells[static_cast<std::size_t>(i)]) {
                        continue;
                    }
                    // Cell 2 gives column 1 and row -1, the top right pip.
                    const float cx = static_cast<float>(i % 3 - 1) * step;
                    const float cy = static_cast<float>(i / 3 - 1) * step;
                    const float d = std::hypot(lx - cx, ly - cy) - pip;
                    c = Mix(c, pipColor, Cover(d) * face);
                }
            }

            // A border pixel's centre lies half a pixel inside, so straight edges stay opaque. The
            // radius is capped at half the shorter side, which RoundedRect needs.
            const float corner = Cover(RoundedRect(x - w / 2.0f, y - h / 2.0f, w / 2.0f, h / 2.0f,
                                                   std::min(cornerRadius, unit / 2.0f)));
            pixels.Set(px, py, Engine::Color::FromFloats(c.r, c.g, c.b, corner));
        }
    }
    return pixels;
}

} // namespace Platform
