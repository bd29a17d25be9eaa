/*
 * Measures text by counting characters instead of asking a font. MeasureWidth walks the string
 * with TextLayout::NextCharacter, leaves out the Arabic marks and multiplies the count by the
 * advance and the pixel size.
 */
#include "engine/render/MonospaceMeasurer.h"

#include "engine/render/TextLayout.h"

namespace Engine {
namespace {

// Arabic vowel marks (U+064B..U+065F, U+0670): two bytes each, 0xD9 then 0x8B..0x9F or 0xB0.
bool IsArabicMark(std::string_view utf8, size_t pos, size_t next) {
    if (next - pos != 2 || static_cast<unsigned char>(utf8[pos]) != 0xD9)
        return false;
    const auto second = static_cast<unsigned char>(utf8[pos + 1]);
    return (second >= 0x8B && second <= 0x9F) || second == 0xB0;
}

} // namespace

float MonospaceMeasurer::MeasureWidth(std::string_view utf8, FontFace, int pixelSize) const {
    size_t advancing = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t next = TextLayout::NextCharacter(utf8, pos);
        advancing += IsArabicMark(utf8, pos, next) ? 0 : 1;
        pos = next;
    }
    // With the default advance of 0.5, three counted characters at size 20 measure 30.
    return static_cast<float>(advancing) * m_advance * static_cast<float>(pixelSize);
}

} // namespace Engine
