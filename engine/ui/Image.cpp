/*
 * Draws a shadow, then a sprite or plain fill, then an outline, so each layer covers the one
 * before. The setters store a value and mark the vertices dirty, all but SetSprite only when it
 * differs. Draw takes its box from PlaceOnTarget, applies that placement's scale to the radius,
 * shadow offset and outline, and fades each colour by the context's alpha.
 */
#include "engine/ui/Image.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIDrawContext.h"

#include <algorithm>

namespace Engine {
namespace {

Color Faded(const ColorF& color, float alpha) {
    return color.WithAlpha(color.a * alpha).ToColor();
}

} // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    m_sprite = std::move(sprite);
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value) {
    if (m_preserveAspect != value) {
        m_preserveAspect = value;
        SetVerticesDirty();
    }
}

void Image::SetCornerRadius(float radius) {
    // The comparison is false for negative values and NaN alike, so both become 0; the outline
    // thickness and fill amount are filtered the same way.
    radius = radius > 0.0f ? radius : 0.0f;
    if (m_cornerRadius != radius) {
        m_cornerRadius = radius;
        SetVerticesDirty();
    }
}

void Image::SetOutline(float thickness, const ColorF& color) {
    thickness = thickness > 0.0f ? thickness : 0.0f;
    if (m_outlineThickness != thickness || !(m_outlineColor == color)) {
        m_outlineThickness = thickness;
        m_outlineColor = color;
        SetVerticesDirty();
    }
}

void Image::SetShadow(const ColorF& color, Vector2 offset) {
    if (!(m_shadowColor == color) || !(m_shadowOffset == offset)) {
        m_shadowColor = color;
        m_shadowOffset = offset;
        SetVerticesDirty();
    }
}

void Image::SetFillAmount(float amount) {
    amount = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f;
    if (m_fillAmount != amount) {
        m_fillAmount = amount;
        SetVerticesDirty();
    }
}

void Image::Draw(const UIDrawContext& context) {
    Renderer& renderer = *context.renderer;
    const Placement place = PlaceOnTarget(context);
    const Rect& box = place.box;
    // Leaves before PushClip, so that each push is matched by the pop at the end.
    if (box.IsEmpty() || m_fillAmount <= 0.0f) {
        return;
    }
    const float radius = m_cornerRadius * place.scale;
    const bool partial = m_fillAmount < 1.0f;
    if (partial) {
        // Clipping cuts the picture instead of squeezing it: a fill of 0.25 on a box 200 wide
        // shows the left 50 pixels, with the sprite and corners at their full-size shape. Shadow
        // and outline are cut as well.
        renderer.PushClip(Rect{box.x, box.y, box.w * m_fillAmount, box.h});
    }
    if (m_shadowColor.a > 0.0f) {
        // The offset has y up and the target y down, hence the minus: an offset of -4 at scale 2
        // moves the shadow 8 pixels down.
        const Rect shadow{box.x + m_shadowOffset.x * place.scale, box.y - m_shadowOffset.y * place.scale,
                          box.w, box.h};
        // The shadow follows the tint, so a pressed or disabled control darkens or fades as a whole.
        renderer.FillRoundedRect(shadow, radius, Faded(m_shadowColor * GetTint(), context.alpha));
    }
    const ColorF color = GetDrawColor();
    // When the sprite yields no texture, the plain fill below is drawn in its place.
    if (std::shared_ptr<Texture> texture = m_sprite ? m_sprite->TextureFor(renderer) : nullptr) {
        Rect dst = box;
        Point pivot = place.pivot;
        if (m_preserveAspect && m_sprite->Width() > 0 && m_sprite->Height() > 0) {
            const float aspect =
                static_cast<float>(m_sprite->Width()) / static_cast<float>(m_sprite->Height());
            // The largest width that fits both ways: a square sprite in a 200 by 100 box gets
            // min(200, 100) = 100 and starts 50 from the left.
            const float w = std::min(box.w, box.h * aspect);
            const float h = w / aspect;
            dst = {box.x + (box.w - w) * 0.5f, box.y + (box.h - h) * 0.5f, w, h};
            // The pivot is relative to the destination's corner, so it moves back by the same
            // margin; otherwise the sprite would turn about another point than its rectangle.
            pivot = {pivot.x - (dst.x - box.x), pivot.y - (dst.y - box.y)};
        }
        renderer.DrawImage(*texture, m_sprite->GetRect(), dst, Faded(color, context.alpha), place.rotation,
                           pivot);
    } else if (color.a > 0.0f) {
        if (radius > 0.0f) {
            renderer.FillRoundedRect(box, radius, Faded(color, context.alpha));
        } else {
            renderer.FillRect(box, Faded(color, context.alpha));
        }
    }
    if (m_outlineThickness > 0.0f && m_outlineColor.a > 0.0f) {
        // At least one pixel, so a thin outline does not vanish at small scales. Only the tint's
        // alpha is used: the outline fades with the control but keeps its hue.
        renderer.StrokeRoundedRect(
            box, radius, std::max(1.0f, m_outlineThickness * place.scale),
            Faded(m_outlineColor * ColorF(1.0f, 1.0f, 1.0f, GetTint().a), context.alpha));
    }
    if (partial) {
        renderer.PopClip();
    }
}

} // namespace Engine
