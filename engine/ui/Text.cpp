/*
 * Lays out text when it is needed and draws it, with an optional shadow underneath. Setters that
 * affect the layout only mark it stale, and only when the value changes. GetLayout rebuilds when
 * that mark is set or when the measurer, scale or box size differs from the last build. There is
 * one cached layout, so what GetLayout and GetLines return changes with the next rebuild.
 */
#include "engine/ui/Text.h"

#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Text::SetText(std::string_view text) {
    if (m_text != text) {
        m_text.assign(text);
        SetVerticesDirty();
    }
}

void Text::SetFontSize(int size) {
    // Clamped before the comparison, so 0 and -5 both count as 1 and do not rebuild a text already
    // at size 1.
    size = std::max(1, size);
    if (m_fontSize != size) {
        m_fontSize = size;
        SetVerticesDirty();
    }
}

void Text::SetFontFace(FontFace face) {
    if (m_face != face) {
        m_face = face;
        SetVerticesDirty();
    }
}

void Text::SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    if (m_horizontal != horizontal || m_vertical != vertical) {
        m_horizontal = horizontal;
        m_vertical = vertical;
        SetVerticesDirty();
    }
}

void Text::SetWrap(bool wrap) {
    if (m_wrap != wrap) {
        m_wrap = wrap;
        SetVerticesDirty();
    }
}

void Text::SetRichText(bool richText) {
    if (m_richText != richText) {
        m_richText = richText;
        SetVerticesDirty();
    }
}

void Text::SetLineSpacing(float spacing) {
    if (m_lineSpacing != spacing && std::isfinite(spacing)) {
        m_lineSpacing = spacing;
        SetVerticesDirty();
    }
}

void Text::SetRightToLeft(bool rightToLeft) {
    if (m_rightToLeft != rightToLeft) {
        m_rightToLeft = rightToLeft;
        SetVerticesDirty();
    }
}

void Text::SetShadow(const ColorF& color, Vector2 offset) {
    if (!(m_shadowColor == color) || !(m_shadowOffset == offset)) {
        m_shadowColor = color;
        m_shadowOffset = offset;
        // The shadow is applied while drawing and leaves the layout unchanged, so m_layoutValid is
        // not touched.
        Graphic::SetMaterialDirty();
    }
}

void Text::SetVerticesDirty() {
    Graphic::SetVerticesDirty();
    m_layoutValid = false;
}

TextStyle Text::MakeStyle(float scale) const {
    TextStyle style;
    style.face = m_face;
    // The font is sized in target pixels: size 24 at a scale of 1.5 asks for 36, which FontCache
    // may then limit.
    style.size = FontCache::ClampSize(static_cast<int>(std::lround(static_cast<float>(m_fontSize) * scale)));
    const RectTransform* rect = GetRectTransform();
    const Vector2 size = rect != nullptr ? rect->GetSize() : Vector2{};
    style.boxWidth = std::max(0.0f, size.x * scale);
    style.boxHeight = std::max(0.0f, size.y * scale);
    style.wrap = m_wrap;
    style.horizontal = m_horizontal;
    // Left and right are swapped for right-to-left text, so Left means the side where reading
    // starts. Centre has no side to swap.
    if (m_rightToLeft && m_horizontal != HorizontalAlign::Center) {
        style.horizontal =
            m_horizontal == HorizontalAlign::Left ? HorizontalAlign::Right : HorizontalAlign::Left;
    }
    style.vertical = m_vertical;
    style.richText = m_richText;
    style.lineSpacing = m_lineSpacing;
    style.rightToLeft = m_rightToLeft;
    return style;
}

const TextLayout& Text::GetLayout(const TextMeasurer& measurer, float scale) {
    // Replaced before the cache check, because NaN never equals itself and would force a rebuild
    // at every call.
    if (!(scale > 0.0f) || !std::isfinite(scale)) {
        scale = 1.0f;
    }
    const TextStyle style = MakeStyle(scale);
    // The box and scale can change without any setter of this class being called, so they are
    // compared by value here.
    if (m_layoutValid && m_layoutMeasurer == &measurer && m_layoutScale == scale &&
        m_layoutWidth == style.boxWidth && m_layoutHeight == style.boxHeight) {
        return m_layout;
    }
    m_layout.Build(m_text, style, measurer);
    m_layoutValid = true;
    m_layoutMeasurer = &measurer;
    m_layoutScale = scale;
    m_layoutWidth = style.boxWidth;
    m_layoutHeight = style.boxHeight;
    ClearVerticesDirty();
    return m_layout;
}

std::span<const TextLine> Text::GetLines() {
    // A stale layout is rebuilt with the last measurer and scale, so the lines match what was last
    // laid out. Before the first layout, the default fonts at scale 1 are used.
    if (m_layoutMeasurer == nullptr || !m_layoutValid) {
        return GetLayout(m_layoutMeasurer != nullptr ? *m_layoutMeasurer : DefaultMeasurer(),
                         m_layoutScale > 0.0f ? m_layoutScale : 1.0f)
            .Lines();
    }
    return m_layout.Lines();
}

float Text::GetPreferredHeight() {
    // Measured at scale 1 in the current box. This takes the place of the cached layout, so a
    // following draw with another measurer or scale builds it again.
    const TextLayout& layout = GetLayout(DefaultMeasurer(), 1.0f);
    return layout.Height();
}

void Text::Draw(const UIDrawContext& context) {
    if (m_text.empty()) {
        return;
    }
    Renderer& renderer = *context.renderer;
    const Placement place = PlaceOnTarget(context);
    const TextLayout& layout = GetLayout(renderer.Measurer(), place.scale);
    const Point origin{place.box.x, place.box.y};
    if (m_shadowColor.a > 0.0f) {
        // The offset counts y upwards while the target counts it downwards: an offset of {2, -2}
        // at a scale of 1.5 moves the shadow 3 right and 3 down.
        const Point shadow{origin.x + m_shadowOffset.x * place.scale,
                           origin.y - m_shadowOffset.y * place.scale};
        // The text's own alpha is included, so the shadow fades together with the text.
        renderer.DrawText(layout, shadow, m_shadowColor.ToColor(), context.alpha * GetDrawColor().a);
    }
    const ColorF color = GetDrawColor();
    // The colour is made opaque because its alpha is passed separately; leaving it in would apply
    // it twice.
    renderer.DrawText(layout, origin, color.WithAlpha(1.0f).ToColor(), context.alpha * color.a);
}

const TextMeasurer& Text::DefaultMeasurer() {
    // Never destroyed: fonts stay open until the process ends, after every other static is gone.
    static const FontCache* fonts = new FontCache();
    return *fonts;
}

} // namespace Engine
