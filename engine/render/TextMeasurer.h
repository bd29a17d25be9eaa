#pragma once

#include <string_view>

namespace Engine {

enum class FontFace { Regular, Bold };

// Measures text for layout. The SDL font cache measures with real glyphs; tests and the null renderer
// use a fixed advance, so layout stays a pure function of its inputs.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width in pixels of a UTF-8 run drawn on one line (no tags, no line breaks).
    virtual float MeasureWidth(std::string_view utf8, FontFace face, int pixelSize) const = 0;
    // Distance from one baseline to the next.
    virtual float LineHeight(FontFace face, int pixelSize) const = 0;
    // Distance from the top of a line to its baseline.
    virtual float Ascent(FontFace face, int pixelSize) const = 0;
};

} // namespace Engine
