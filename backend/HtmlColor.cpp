/*
 * Reads a colour from "#" followed by hexadecimal digits or a name, and makes random colours.
 * Parse tries the digits first when the length fits and falls back to the name table, so "#red"
 * fails as a number and is then found by name. Names match in lower case only, while digits may be
 * in either case.
 */
#include "backend/HtmlColor.h"

#include "engine/Random.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace Tarvo {
namespace {

struct Named {
    std::string_view name;
    Engine::Color color;
};

// The size must equal the number of entries: a spare one would have an empty name and match a lone
// "#".
constexpr std::array<Named, 21> NAMES{{
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},  {"black", {0, 0, 0, 255}},           {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},   {"maroon", {128, 0, 0, 255}},        {"green", {0, 128, 0, 255}},
    {"olive", {128, 128, 0, 255}},   {"navy", {0, 0, 128, 255}},          {"teal", {0, 128, 128, 255}},
}};

std::optional<Engine::Color> FindName(std::string_view name) {
    for (const Named& named : NAMES) {
        if (named.name == name) {
            return named.color;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Engine::Color> HtmlColor::Parse(std::string_view text) {
    if (text.empty() || text.front() != '#') {
        return std::nullopt;
    }
    std::string_view digits = text.substr(1);
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) {
        return FindName(digits);
    }
    // At most eight digits, so they fit; unsigned, so no sign is taken, nor is a 0x.
    std::uint32_t bits = 0;
    const char* end = digits.data() + digits.size();
    if (const auto [stop, error] = std::from_chars(digits.data(), end, bits, 16);
        error != std::errc() || stop != end) {
        // "#" + a name of six letters is still a name.
        return FindName(digits);
    }
    // Index 0 is the leftmost digit, so for "1af" it is bits 8 to 11.
    const auto digit = [&](std::size_t index) {
        return static_cast<int>((bits >> (4 * (digits.size() - 1 - index))) & 0xF);
    };
    const bool shortForm = digits.size() <= 4;
    const auto channel = [&](std::size_t index) -> std::uint8_t {
        // Times 17 doubles a digit: in "#1af" the a is 10 and gives 170, or 0xAA. In "#ff8000" the
        // second channel is 8 * 16 + 0 = 128.
        return static_cast<std::uint8_t>(shortForm ? digit(index) * 17
                                                   : digit(2 * index) * 16 + digit(2 * index + 1));
    };
    const bool hasAlpha = digits.size() == 4 || digits.size() == 8;
    // Channel 3 is read only when there are digits for it; otherwise the shift count would wrap
    // around.
    return Engine::Color{channel(0), channel(1), channel(2), hasAlpha ? channel(3) : std::uint8_t{255}};
}

Engine::Color HtmlColor::Random() {
    const float h = Engine::Random::Range(0.0f, 1.0f) * 6.0f;
    const float s = Engine::Random::Range(0.0f, 1.0f);
    const float v = Engine::Random::Range(0.0f, 1.0f);
    // A hue draw of exactly 1 gives h = 6, which the remainder brings back to sector 0, the same
    // red as h = 0.
    const int sector = static_cast<int>(std::floor(h)) % 6;
    const float f = h - std::floor(h);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // One row per sixth of the hue circle, with q falling and t rising across it. For h = 1.5 and
    // s = v = 1, row 1 gives (0.5, 1, 0).
    const float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    return Engine::Color::FromFloats(rgb[sector][0], rgb[sector][1], rgb[sector][2]);
}

} // namespace Tarvo
