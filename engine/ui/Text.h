#pragma once

#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

#include <span>
#include <string>
#include <string_view>

namespace Engine {

class TextMeasurer;

// A text set into its rectangle: DejaVu Sans through the renderer's fonts, a size in reference
// pixels, alignment, wrapping at the rectangle's width, rich-text colour tags (<color=#RRGGBB>).
// The layout is made at the size the text is drawn on the target, so glyphs stay crisp at any canvas
// scale, and is made again only when the text, its settings, its size on the target or the measurer
// changed.
//
// Right-to-left text is given already shaped and in visual order (see BidiText); with right-to-left
// set, the horizontal alignment is mirrored (left means the right edge) so such lines start where a
// reader of the language expects, and a paragraph too wide is broken from its end, which is read first.
class Text : public Graphic {
public:
    const std::string& GetText() const { return m_text; }
    void SetText(std::string_view text);
    // Pixels in reference units; at least 1.
    int GetFontSize() const { return m_fontSize; }
    void SetFontSize(int size);
    FontFace GetFontFace() const { return m_face; }
    void SetFontFace(FontFace face);
    HorizontalAlign GetHorizontalAlign() const { return m_horizontal; }
    VerticalAlign GetVerticalAlign() const { return m_vertical; }
    void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical);
    bool GetWrap() const { return m_wrap; }
    void SetWrap(bool wrap);
    bool GetRichText() const { return m_richText; }
    void SetRichText(bool richText);
    float GetLineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing);
    bool GetRightToLeft() const { return m_rightToLeft; }
    void SetRightToLeft(bool rightToLeft);
    // A shadow drawn under the text, offset in reference pixels (y up); alpha 0 draws none.
    void SetShadow(const ColorF& color, Vector2 offset);

    // The layout for a measurer at a scale (target pixels per reference pixel): made when needed.
    const TextLayout& GetLayout(const TextMeasurer& measurer, float scale = 1.0f);
    // The lines of the layout last drawn; before any draw, laid out with the fonts at scale 1.
    std::span<const TextLine> GetLines();
    // Height of the text set at the rectangle's width, in reference pixels.
    float GetPreferredHeight();

    void Draw(const UIDrawContext& context) override;
    void SetVerticesDirty() override;

    // The fonts used to measure a text before it is drawn; needs no display.
    static const TextMeasurer& DefaultMeasurer();

private:
    TextStyle MakeStyle(float scale) const;

    std::string m_text;
    int m_fontSize = 32;
    FontFace m_face = FontFace::Regular;
    HorizontalAlign m_horizontal = HorizontalAlign::Left;
    VerticalAlign m_vertical = VerticalAlign::Top;
    bool m_wrap = true;
    bool m_richText = true;
    float m_lineSpacing = 1.0f;
    bool m_rightToLeft = false;
    ColorF m_shadowColor = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 m_shadowOffset;

    TextLayout m_layout;
    bool m_layoutValid = false;
    const TextMeasurer* m_layoutMeasurer = nullptr;
    float m_layoutScale = 0.0f;
    float m_layoutWidth = -1.0f;
    float m_layoutHeight = -1.0f;
};

} // namespace Engine
