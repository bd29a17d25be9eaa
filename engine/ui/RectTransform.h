#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Rect.h"
#include "engine/ui/Matrix2D.h"
#include "engine/ui/Vector2.h"

#include <array>
#include <cstdint>
#include <string>

namespace Engine {

class GameObject;

// The rectangle every UI object carries, as a component (GameObject stays free of UI). It is placed
// inside the rectangle of its parent object's RectTransform; an object whose parent has none (a
// root canvas) is placed in its root frame, which the canvas sets to map the reference resolution
// onto the screen.
//
// UI space is y up. The world is the screen in pixels with the origin at its lower-left corner;
// pointer positions are given there too. Each rectangle has its own space with the origin at its
// pivot.
//
// Placement, per axis: the anchors are fractions of the parent's rectangle; the rectangle's size is
// the anchors' span plus sizeDelta; its pivot sits at the anchor point (the anchors' span at the
// pivot fraction) plus anchoredPosition. Then scale, then rotation about the pivot. offsetMin and
// offsetMax are the lower-left and upper-right corners relative to the lower-left and upper-right
// anchors: another way to read and write sizeDelta and anchoredPosition.
//
// World values are cached and recomputed when this rectangle or one above it changed (parents are
// checked through version numbers, so re-parenting is noticed without a notification).
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    // A new object with a RectTransform under parent (a root of the scene when null).
    static RectTransform* Create(std::string name, GameObject* parent = nullptr);
    // The object's RectTransform, added when it has none; null for a null object.
    static RectTransform* Of(GameObject* object);

    Vector2 GetAnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 value);
    Vector2 GetAnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 GetPivot() const { return m_pivot; }
    // anchoredPosition is kept: the pivot stays in place and the rectangle moves around it.
    void SetPivot(Vector2 value);
    Vector2 GetSizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 value);
    Vector2 GetAnchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 value);
    Vector2 GetOffsetMin() const;
    void SetOffsetMin(Vector2 value);
    Vector2 GetOffsetMax() const;
    void SetOffsetMax(Vector2 value);
    // Anchors (0,0)-(1,1) with zero offsets: the rectangle covers its parent.
    void Stretch();
    // Keeps the anchors and sets sizeDelta so the rectangle has this size along the axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    Vector2 GetLocalScale() const { return m_localScale; }
    void SetLocalScale(Vector2 value);
    void SetLocalScale(float uniform) { SetLocalScale(Vector2{uniform, uniform}); }
    // Rotation about the pivot, degrees counter-clockwise.
    float GetLocalRotation() const { return m_localRotation; }
    void SetLocalRotation(float degrees);

    // The pivot in the parent's space (from the parent's pivot). Setting it moves anchoredPosition.
    Vector2 GetLocalPosition() const;
    void SetLocalPosition(Vector2 value);
    // The pivot on the screen. Setting it moves anchoredPosition.
    Vector2 GetPosition() const;
    void SetPosition(Vector2 value);

    // The rectangle in its own space: x, y is its lower-left corner (relative to the pivot).
    Rect GetRect() const;
    Vector2 GetSize() const;
    // On the screen: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector2, 4> GetWorldCorners() const;
    // The smallest upright screen rectangle around the corners; x, y is its lower-left corner.
    Rect GetWorldBounds() const;
    // The screen point falls inside the (possibly rotated or scaled) rectangle.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // Own space (from the pivot) to screen and back.
    Vector2 LocalToScreen(Vector2 local) const;
    Vector2 ScreenToLocal(Vector2 screenPoint) const;
    const Matrix2D& GetLocalToWorld() const;
    // Screen pixels per unit of this rectangle's own space, along x (the canvas scale times every
    // scale above).
    float GetLossyScale() const;

    // The parent object's RectTransform, or null.
    RectTransform* GetParentRect() const;

    // Where a rectangle without a parent rectangle sits on the screen (set by its canvas).
    void SetRootFrame(const Matrix2D& frame);
    const Matrix2D& GetRootFrame() const { return m_rootFrame; }

    // Changes whenever the world placement of this rectangle changes; never 0.
    uint64_t GetVersion() const;

    // For the layout pass (UISystem): an input of the layout group or size fitter on this object
    // changed. Set when a child's placement changes and by the layout components' settings; the pass
    // clears it once the object is laid out.
    bool IsLayoutDirty() const { return m_layoutDirty; }
    void SetLayoutDirty();
    void ClearLayoutDirty() { m_layoutDirty = false; }
    // Changes whenever any rectangle's anchors, pivot, size or position changes or any object is
    // marked for layout: while it stands still, no layout can have changed.
    static uint64_t LayoutEpoch() { return s_layoutEpoch; }

private:
    // The world placement changed (scale, rotation, root frame): drawn again; laid out again only
    // for a root, whose rectangle its canvas keeps.
    void MarkDirty();
    // Anchors, pivot, size or position changed: the layout above looks at it again.
    void MarkPlacementDirty();
    void EnsureUpdated() const;
    // The parent's rectangle in the parent's own space (a zero rectangle at the origin for a root).
    Rect ParentRect() const;
    // Where the anchors put the pivot, in the parent's space, before anchoredPosition.
    Vector2 AnchorReference(const Rect& parent) const;

    Vector2 m_anchorMin = Vector2::Half();
    Vector2 m_anchorMax = Vector2::Half();
    Vector2 m_pivot = Vector2::Half();
    Vector2 m_sizeDelta = {100.0f, 100.0f};
    Vector2 m_anchoredPosition = Vector2::Zero();
    Vector2 m_localScale = Vector2::One();
    float m_localRotation = 0.0f;
    Matrix2D m_rootFrame;

    // The parent's rectangle as last found; trusted only while alive and still on the parent object.
    mutable Ref<RectTransform> m_parentRect;
    bool m_layoutDirty = true;
    static inline uint64_t s_layoutEpoch = 1;

    // Cached world state.
    mutable bool m_dirty = true;
    mutable uint64_t m_version = 0;
    mutable uint64_t m_parentVersion = 0;
    mutable Vector2 m_size;
    mutable Vector2 m_localPosition;
    mutable Matrix2D m_localToWorld;
    mutable Matrix2D m_worldToLocal;
};

} // namespace Engine
