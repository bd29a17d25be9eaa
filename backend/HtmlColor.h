#pragma once

#include "engine/render/Color.h"

#include <optional>
#include <string_view>

namespace Tarvo {

// An HTML colour text: "#" with 3, 4, 6 or 8 hexadecimal digits (RGB, RGBA, RRGGBB, RRGGBBAA), or
// one of the basic colour names.
class HtmlColor {
public:
    static std::optional<Engine::Color> Parse(std::string_view text);
    // A colour of random hue, saturation and value from the engine's random source.
    static Engine::Color Random();

    HtmlColor() = delete;
};

} // namespace Tarvo
