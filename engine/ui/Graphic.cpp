/*
 * Keeps the colour, tint and dirty state that drawn UI elements share, and works out where their
 * rectangle lands on the render target. A colour or tint that really changes marks the vertices
 * dirty and requests a redraw; derived classes then call PlaceOnTarget from their Draw. The
 * RectTransform is looked up on demand and cached.
 */
#include "engine/ui/Graphic.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"

#include <cmath>
#include <numbers>

namespace Engine {

void Graphic::SetColor(const ColorF& color) {
    if (!(m_color == color)) {
        m_color = color;
        SetVerticesDirty();
    }
}

void Graphic::SetAlpha(float alpha) {
    SetColor(m_color.WithAlpha(alpha));
}

void Graphic::SetTint(const ColorF& tint) {
    if (!(m_tint == tint)) {
        m_tint = tint;
        SetVerticesDirty();
    }
}

void Graphic::SetVerticesDirty() {
    m_verticesDirty = true;
    Application::RequestRedraw();
}

void Graphic::SetMaterialDirty() {
    Application::RequestRedraw();
}

RectTransform* Graphic::GetRectTransform() const {
    if (RectTransform* cached = m_rect.Get()) {
        return cached;
    }
    // A failed lookup is not remembered: the cache stays null and the next call searches again.
    RectTransform* found =
        GetGameObject() != nullptr ? GetGameObject()->GetComponent<RectTransform>() : nullptr;
    m_rect = found;
    return found;
}

Canvas* Graphic::GetCanvas() const {
    return GetGameObject() != nullptr ? GetGameObject()->GetComponentInParent<Canvas>() : nullptr;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    const RectTransform* rect = GetRectTransform();
    return rect != nullptr && rect->ContainsScreenPoint(screenPoint);
}

void Graphic::Draw(const UIDrawContext& context) {
    (void)context;
}

Graphic::Placement Graphic::PlaceOnTarget(const UIDrawContext& context) const {
    Placement placement;
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return placement;
    }
    const Matrix2D& m = rect->GetLocalToWorld();
    const Rect local = rect->GetRect();
    if (m.IsAxisAligned()) {
        placement.box = context.ToTarget(rect->GetWorldBounds());
        // The absolute value keeps the scale positive when the x axis is mirrored.
        placement.scale = std::fabs(m.a);
        return placement;
    }
    // The length of each transformed axis is its scale without the rotation: a = 0, b = 2 gives
    // scaleX 2, and the angle below comes out as -90.
    const float scaleX = std::sqrt(m.a * m.a + m.b * m.b);
    const float scaleY = std::sqrt(m.c * m.c + m.d * m.d);
    const Vector2 pivot = m.Apply({0.0f, 0.0f});
    const float w = local.w * scaleX;
    const float h = local.h * scaleY;
    const float left = pivot.x + local.x * scaleX;
    const float bottom = pivot.y + local.y * scaleY;
    placement.box = context.ToTarget(Rect{left, bottom, w, h});
    // Measured down from the top edge, which is bottom + h while y points up. With local.y = -10,
    // h = 40 and scale 1, the pivot lies 30 below the top.
    placement.pivot = {pivot.x - left, (bottom + h) - pivot.y};
    // Counter-clockwise with y up is clockwise with y down, negated.
    placement.rotation = -static_cast<float>(std::atan2(m.b, m.a) * 180.0 / std::numbers::pi);
    placement.scale = scaleX;
    return placement;
}

void Graphic::OnCreated() {
    RectTransform::Of(GetGameObject());
}

} // namespace Engine
