#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/render/Rect.h"
#include "engine/ui/ColorF.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class Canvas;
class RectTransform;
struct UIDrawContext;

// The base of everything the UI draws (Image, Text) and of the pointer's hit targets. A graphic
// fills its object's RectTransform (one is added when the object has none) and is drawn by the
// canvas above it in hierarchy order, parents before children, siblings in order.
//
// It is drawn with colour × tint × the alpha of the canvas groups above it. The colour is the
// graphic's own (what code and animations set); the tint belongs to a selectable (a button's
// normal/pressed/disabled colours), so the two never overwrite each other.
//
// A disabled graphic (or one on an inactive object) is neither drawn nor hit.
class Graphic : public Behaviour {
public:
    const ColorF& GetColor() const { return m_color; }
    void SetColor(const ColorF& color);
    // The colour's alpha; red, green and blue are kept.
    float GetAlpha() const { return m_color.a; }
    void SetAlpha(float alpha);

    const ColorF& GetTint() const { return m_tint; }
    void SetTint(const ColorF& tint);
    // What the graphic is drawn with before the canvas groups' alpha.
    ColorF GetDrawColor() const { return m_color * m_tint; }

    // Takes pointer hits (true by default).
    bool IsRaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value) { m_raycastTarget = value; }

    // This object's RectTransform (never null once created).
    RectTransform* GetRectTransform() const;
    // The nearest canvas on this object or above it, or null.
    Canvas* GetCanvas() const;

    // Whether a screen point hits this graphic: inside its rectangle. Masks and canvas groups are
    // the pointer system's business, not this.
    virtual bool Raycast(Vector2 screenPoint) const;

    // Called by the canvas; draws nothing by default.
    virtual void Draw(const UIDrawContext& context);

    // Marks what the graphic draws as changed (a text is laid out again before its next draw).
    // Either asks for the frame to be drawn again.
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    void SetAllDirty() {
        SetVerticesDirty();
        SetMaterialDirty();
    }
    bool IsVerticesDirty() const { return m_verticesDirty; }

protected:
    // Where the rectangle lands on the renderer's target: upright, at the rectangle's scaled size
    // around its pivot, with the rotation left to apply (degrees clockwise on the target, about
    // pivot, relative to the box's top-left corner) and the scale (target pixels per reference pixel).
    struct Placement {
        Rect box;
        float rotation = 0.0f;
        Point pivot;
        float scale = 1.0f;
    };
    Placement PlaceOnTarget(const UIDrawContext& context) const;

    Graphic() = default;

    void OnCreated() override;
    void ClearVerticesDirty() { m_verticesDirty = false; }

private:
    mutable Ref<RectTransform> m_rect;
    ColorF m_color;
    ColorF m_tint;
    bool m_raycastTarget = true;
    bool m_verticesDirty = true;
};

} // namespace Engine
