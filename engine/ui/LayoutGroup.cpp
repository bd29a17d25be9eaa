/*
 * Shared base code for groups that place an object's children. Enabling the component registers
 * its object with the UI layout pass and disabling removes it, while a changed setting marks the
 * object's rectangle dirty so that the pass returns to it. A concrete group visits the children
 * that take part, asks each one's preferred size, and hands the chosen spot to the placing code,
 * which writes it into the child's RectTransform.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Engine {

RectTransform* LayoutGroup::GetRectTransform() const {
    return GetGameObject() != nullptr ? GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

void LayoutGroup::OnCreated() {
    RectTransform::Of(GetGameObject());
}

void LayoutGroup::OnEnabled() {
    UISystem::AddLayoutDriver(GetGameObject());
}

void LayoutGroup::OnDisabled() {
    UISystem::RemoveLayoutDriver(GetGameObject());
}

void LayoutGroup::SetLayoutDirty() const {
    if (RectTransform* rect = GetGameObject() != nullptr ? GetRectTransform() : nullptr) {
        rect->SetLayoutDirty();
    }
}

bool LayoutGroup::TakesPart(const RectTransform* child) {
    if (child == nullptr || !child->GetGameObject()->IsActiveSelf()) {
        return false;
    }
    // A disabled LayoutElement has no say: its ignore flag is skipped here, just as its sizes are
    // in PreferredSizeOf.
    const LayoutElement* element = child->GetComponent<LayoutElement>();
    return element == nullptr || !element->IsEnabled() || !element->GetIgnoreLayout();
}

std::size_t LayoutGroup::ChildCount() const {
    const GameObject* object = GetGameObject();
    std::size_t count = 0;
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        if (TakesPart(object->GetChild(i)->GetComponent<RectTransform>())) {
            ++count;
        }
    }
    return count;
}

std::size_t LayoutGroup::ObjectChildCount() const {
    return GetGameObject()->ChildCount();
}

RectTransform* LayoutGroup::ObjectChild(std::size_t index) const {
    return GetGameObject()->GetChild(index)->GetComponent<RectTransform>();
}

// Width and height fall back separately, so an element may fix one axis and leave the other at the
// current size.
Vector2 LayoutGroup::PreferredSizeOf(const RectTransform* child) {
    Vector2 size = child->GetSize();
    if (const LayoutElement* element = child->GetComponent<LayoutElement>();
        element != nullptr && element->IsEnabled()) {
        if (element->GetPreferredWidth() >= 0.0f) {
            size.x = element->GetPreferredWidth();
        }
        if (element->GetPreferredHeight() >= 0.0f) {
            size.y = element->GetPreferredHeight();
        }
    }
    return size;
}

void LayoutGroup::PlaceChild(RectTransform* child, float x, float y, Vector2 size) const {
    // With both anchors on one point their span is zero, so sizeDelta is the whole size.
    const Vector2 upperLeft{0.0f, 1.0f};
    if (!(child->GetAnchorMin() == upperLeft) || !(child->GetAnchorMax() == upperLeft)) {
        child->SetAnchors(upperLeft, upperLeft);
    }
    const Vector2 pivot = child->GetPivot();
    // Turns a y-down corner into a y-up pivot position: x 10, y 20, size 100 by 40 and a centred
    // pivot give (60, -40).
    const Vector2 position{x + size.x * pivot.x, -y - size.y * (1.0f - pivot.y)};
    // Writes only what changed, so a settled layout leaves every rectangle's cache alone.
    if (!(child->GetSizeDelta() == size)) {
        child->SetSizeDelta(size);
    }
    if (!(child->GetAnchoredPosition() == position)) {
        child->SetAnchoredPosition(position);
    }
}

float LayoutGroup::AlignmentFraction(bool horizontal) const {
    const int index = static_cast<int>(m_childAlignment);
    // Relies on the enum listing three columns per row: LOWER_CENTER is 7, so 7 % 3 = 1 gives 0.5
    // across and 7 / 3 = 2 gives 1 down.
    const int part = horizontal ? index % 3 : index / 3;
    return static_cast<float>(part) * 0.5f;
}

} // namespace Engine
