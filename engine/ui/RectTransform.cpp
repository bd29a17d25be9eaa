/*
 * Turns anchors, pivot, size and offsets into a rectangle's size and its matrices to and from the
 * screen. Setters only store values and mark the cache dirty; the work waits until a getter calls
 * EnsureUpdated, which first brings the parents up to date and recomputes when this rectangle or
 * its parent's version changed. Placement changes also flag the parent for layout and advance the
 * shared layout epoch, whereas scale and rotation leave the parent's layout flag alone. Code that
 * reads the cached members directly must have triggered an update beforehand.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Application.h"
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Versions are unique across all rectangles, so a child that moves to another parent sees a
// version it has not cached.
uint64_t s_nextVersion = 1;

} // namespace

RectTransform* RectTransform::Create(std::string name, GameObject* parent) {
    GameObject* object = GameObject::Create(std::move(name), parent);
    return object->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Of(GameObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (RectTransform* existing = object->GetComponent<RectTransform>()) {
        return existing;
    }
    return object->AddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(Vector2 value) {
    if (m_anchorMin == value) {
        return;
    }
    m_anchorMin = value;
    MarkPlacementDirty();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    if (m_anchorMax == value) {
        return;
    }
    m_anchorMax = value;
    MarkPlacementDirty();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (m_anchorMin == min && m_anchorMax == max) {
        return;
    }
    m_anchorMin = min;
    m_anchorMax = max;
    MarkPlacementDirty();
}

void RectTransform::SetPivot(Vector2 value) {
    if (m_pivot == value) {
        return;
    }
    m_pivot = value;
    MarkPlacementDirty();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    if (m_sizeDelta == value) {
        return;
    }
    m_sizeDelta = value;
    MarkPlacementDirty();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    if (m_anchoredPosition == value) {
        return;
    }
    m_anchoredPosition = value;
    MarkPlacementDirty();
}

// With sizeDelta (100, 100), a centred pivot and anchoredPosition zero, the offsets are (-50, -50)
// and (50, 50).
Vector2 RectTransform::GetOffsetMin() const {
    return m_anchoredPosition - Vector2::Scale(m_sizeDelta, m_pivot);
}

Vector2 RectTransform::GetOffsetMax() const {
    return m_anchoredPosition + Vector2::Scale(m_sizeDelta, Vector2::One() - m_pivot);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    // The opposite corner is read before sizeDelta changes, which keeps it fixed. If the right
    // offset is 50 and the left becomes -30, the width delta is 80 and, with a centred pivot, the
    // position is 10, so the right stays at 10 + 40 = 50.
    const Vector2 max = GetOffsetMax();
    m_sizeDelta = max - value;
    m_anchoredPosition = value + Vector2::Scale(m_sizeDelta, m_pivot);
    MarkPlacementDirty();
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 min = GetOffsetMin();
    m_sizeDelta = value - min;
    m_anchoredPosition = min + Vector2::Scale(m_sizeDelta, m_pivot);
    MarkPlacementDirty();
}

// Pivot, scale and rotation are kept, so a scaled or rotated rectangle still differs from its
// parent on the screen.
void RectTransform::Stretch() {
    m_anchorMin = Vector2::Zero();
    m_anchorMax = Vector2::One();
    m_sizeDelta = Vector2::Zero();
    m_anchoredPosition = Vector2::Zero();
    MarkPlacementDirty();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect parent = ParentRect();
    if (axis == Axis::Horizontal) {
        // Takes off what the anchors already span: in a parent 200 wide, anchors 0.25 and 0.75
        // span 100, so a size of 150 needs a delta of 50.
        m_sizeDelta.x = size - parent.w * (m_anchorMax.x - m_anchorMin.x);
    } else {
        m_sizeDelta.y = size - parent.h * (m_anchorMax.y - m_anchorMin.y);
    }
    MarkPlacementDirty();
}

void RectTransform::SetLocalScale(Vector2 value) {
    if (m_localScale == value) {
        return;
    }
    m_localScale = value;
    MarkDirty();
}

void RectTransform::SetLocalRotation(float degrees) {
    if (m_localRotation == degrees) {
        return;
    }
    m_localRotation = degrees;
    MarkDirty();
}

Vector2 RectTransform::GetLocalPosition() const {
    EnsureUpdated();
    return m_localPosition;
}

void RectTransform::SetLocalPosition(Vector2 value) {
    // Undoes the sum in EnsureUpdated, where the local position is the anchor reference plus
    // anchoredPosition.
    m_anchoredPosition = value - AnchorReference(ParentRect());
    MarkPlacementDirty();
}

Vector2 RectTransform::GetPosition() const {
    EnsureUpdated();
    return {m_localToWorld.tx, m_localToWorld.ty};
}

void RectTransform::SetPosition(Vector2 value) {
    const RectTransform* parent = GetParentRect();
    const Matrix2D& parentWorld = parent != nullptr ? parent->GetLocalToWorld() : m_rootFrame;
    // The screen point goes back through the parent's matrix, or the root frame for a root. If
    // that matrix is singular its inverse is the identity, and the point is taken as it stands.
    SetLocalPosition(parentWorld.Inverse().Apply(value));
}

Rect RectTransform::GetRect() const {
    const Vector2 size = GetSize();
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::GetSize() const {
    EnsureUpdated();
    return m_size;
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    // Must come before the matrix is used, since it refreshes the cache.
    const Rect r = GetRect();
    const Matrix2D& m = m_localToWorld; // up to date after GetRect
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.h}), m.Apply({r.x + r.w, r.y + r.h}),
            m.Apply({r.x + r.w, r.y})};
}

Rect RectTransform::GetWorldBounds() const {
    const std::array<Vector2, 4> corners = GetWorldCorners();
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const Vector2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    const Rect r = GetRect();
    // Needed because the inverse of a singular matrix is the identity, which would test the screen
    // point as if it were already local.
    if (m_localToWorld.Determinant() == 0.0f) {
        return false; // a zero scale has no area
    }
    const Vector2 local = m_worldToLocal.Apply(screenPoint);
    // The low edges are inside and the high edges outside, so two rectangles sharing an edge do
    // not both claim a point on it.
    return local.x >= r.x && local.y >= r.y && local.x < r.x + r.w && local.y < r.y + r.h;
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
    return GetLocalToWorld().Apply(local);
}

Vector2 RectTransform::ScreenToLocal(Vector2 screenPoint) const {
    EnsureUpdated();
    return m_worldToLocal.Apply(screenPoint);
}

const Matrix2D& RectTransform::GetLocalToWorld() const {
    EnsureUpdated();
    return m_localToWorld;
}

float RectTransform::GetLossyScale() const {
    const Matrix2D& m = GetLocalToWorld();
    // The length of the transformed x axis: rotation does not alter it, and a scale of -2 reads as
    // 2.
    return std::sqrt(m.a * m.a + m.b * m.b);
}

RectTransform* RectTransform::GetParentRect() const {
    const GameObject* object = GetGameObject();
    const GameObject* parent = object != nullptr ? object->GetParent() : nullptr;
    if (parent == nullptr) {
        return nullptr;
    }
    // Every query walks up through here, so the search of the parent's components is cached.
    if (RectTransform* cached = m_parentRect.Get(); cached != nullptr && cached->GetGameObject() == parent) {
        return cached;
    }
    RectTransform* found = parent->GetComponent<RectTransform>();
    // A null result is not trusted later, so a parent without a RectTransform is searched again on
    // each call.
    m_parentRect = found;
    return found;
}

void RectTransform::SetRootFrame(const Matrix2D& frame) {
    if (!(m_rootFrame == frame)) {
        m_rootFrame = frame;
        MarkDirty();
    }
}

// The flag tells which object needs layout; the epoch tells that something somewhere does.
void RectTransform::SetLayoutDirty() {
    m_layoutDirty = true;
    ++s_layoutEpoch;
}

void RectTransform::MarkDirty() {
    m_dirty = true;
    Application::RequestRedraw();
    // A root canvas's rectangle is the pass's to place (Canvas::FitToScreen): the pass looks again.
    if (GetParentRect() == nullptr) {
        ++s_layoutEpoch;
    }
}

// Rectangles below are not visited: they find out when they next compare their parent's version.
// The parent is flagged even if it has no layout group.
void RectTransform::MarkPlacementDirty() {
    m_dirty = true;
    Application::RequestRedraw();
    ++s_layoutEpoch;
    // A layout group above places this rectangle and reads its size: it looks again.
    if (RectTransform* parent = GetParentRect()) {
        parent->m_layoutDirty = true;
    }
}

uint64_t RectTransform::GetVersion() const {
    EnsureUpdated();
    return m_version;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* parent = GetParentRect();
    return parent != nullptr ? parent->GetRect() : Rect{};
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const Vector2 anchorLow{parent.x + m_anchorMin.x * parent.w, parent.y + m_anchorMin.y * parent.h};
    const Vector2 anchorHigh{parent.x + m_anchorMax.x * parent.w, parent.y + m_anchorMax.y * parent.h};
    // Own pivot fraction between the two anchor points: a parent from -100 to 100 with anchors 0
    // and 1 and pivot 0.25 gives -50.
    return anchorLow + Vector2::Scale(anchorHigh - anchorLow, m_pivot);
}

void RectTransform::EnsureUpdated() const {
    const RectTransform* parent = GetParentRect();
    // GetVersion updates the parent first, so the walk reaches the root before anything here is
    // computed. Zero stands for no parent; real versions start at 1, so gaining or losing a parent
    // shows as a mismatch.
    const uint64_t parentVersion = parent != nullptr ? parent->GetVersion() : 0;
    if (!m_dirty && m_version != 0 && parentVersion == m_parentVersion) {
        return;
    }
    // The parent is up to date here: read its cache rather than walking up again.
    const Rect parentRect =
        parent != nullptr ? Rect{-parent->m_pivot.x * parent->m_size.x, -parent->m_pivot.y * parent->m_size.y,
                                 parent->m_size.x, parent->m_size.y}
                          : Rect{};
    // For a parent 200 wide, an anchor span of 0.5 and a delta of -20 give 80. A root has a zero
    // parent rectangle, so its size is sizeDelta alone.
    m_size = {parentRect.w * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
              parentRect.h * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
    m_localPosition = AnchorReference(parentRect) + m_anchoredPosition;
    const Matrix2D& parentWorld = parent != nullptr ? parent->m_localToWorld : m_rootFrame;
    // Read right to left: scale and rotate about the pivot, move to the local position, then apply
    // the parent's transform.
    m_localToWorld = parentWorld * Matrix2D::Compose(m_localPosition, m_localRotation, m_localScale);
    m_worldToLocal = m_localToWorld.Inverse();
    m_parentVersion = parentVersion;
    m_dirty = false;
    // A fresh number on every recompute is what makes the children recompute in turn, even if the
    // values came out the same.
    m_version = s_nextVersion++;
}

} // namespace Engine
