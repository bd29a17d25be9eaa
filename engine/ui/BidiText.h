#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Right-to-left text for drawing: one line in logical (reading) order becomes that line shaped (Arabic
// letters joined into their contextual forms, which DejaVu Sans has) and in visual order, left to
// right, as the text layout draws it. Breaking a paragraph into lines is the caller's: shape each
// line after breaking.
class BidiText {
public:
    // Lines longer than this are returned unchanged.
    static constexpr std::size_t MAX_CHARACTERS = 4096;

    static std::string ToVisual(std::string_view logicalUtf8);
};

} // namespace Engine
