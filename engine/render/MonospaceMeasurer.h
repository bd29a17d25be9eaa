#pragma once

#include "engine/render/TextMeasurer.h"

namespace Engine {

// Every character (code point) advances by the same fraction of the pixel size, bold or not, but for
// the Arabic vowel marks, which sit on their letter and take no advance, as in the real font. Used
// where no font is loaded: logic tests and the null renderer.
class MonospaceMeasurer final : public TextMeasurer {
public:
    static constexpr float DEFAULT_ADVANCE = 0.5f;
    static constexpr float DEFAULT_LINE_HEIGHT = 1.25f;
    static constexpr float DEFAULT_ASCENT = 0.9f;

    explicit MonospaceMeasurer(float advance = DEFAULT_ADVANCE, float lineHeight = DEFAULT_LINE_HEIGHT,
                               float ascent = DEFAULT_ASCENT)
        : m_advance(advance), m_lineHeight(lineHeight), m_ascent(ascent) {}

    float MeasureWidth(std::string_view utf8, FontFace face, int pixelSize) const override;
    float LineHeight(FontFace, int pixelSize) const override {
        return m_lineHeight * static_cast<float>(pixelSize);
    }
    float Ascent(FontFace, int pixelSize) const override { return m_ascent * static_cast<float>(pixelSize); }

private:
    float m_advance;
    float m_lineHeight;
    float m_ascent;
};

} // namespace Engine
