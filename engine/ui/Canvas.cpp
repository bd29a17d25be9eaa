/*
 * Fits a root canvas to the screen and answers which canvas sorts and scales a nested one. The
 * answers are found by walking up the object hierarchy on each call, so nothing has to be updated
 * when objects move to another parent. Setters tell UISystem only about real changes, and enabling
 * or disabling adds the canvas to UISystem or removes it. FitToScreen stores the scale factor that
 * nested canvases later read from their root.
 */
#include "engine/ui/Canvas.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace Engine {
namespace {

// Starts at the parent, so a canvas on the object itself is not found; null means there is none
// above.
Canvas* ParentCanvas(const GameObject* object) {
    for (const GameObject* o = object != nullptr ? object->GetParent() : nullptr; o != nullptr;
         o = o->GetParent()) {
        // A disabled canvas still owns what is below it (and hides it), so it counts.
        if (Canvas* canvas = o->GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

} // namespace

void Canvas::SetReferenceResolution(Vector2 size) {
    // FitToScreen divides by both sides, so they must stay above zero. NaN fails these comparisons
    // too and is refused.
    if (size.x > 0.0f && size.y > 0.0f && !(m_referenceResolution == size)) {
        m_referenceResolution = size;
        UISystem::CanvasChanged();
    }
}

void Canvas::SetSortingOrder(int order) {
    if (m_sortingOrder != order) {
        m_sortingOrder = order;
        UISystem::CanvasChanged();
    }
}

void Canvas::SetOverrideSorting(bool value) {
    if (m_overrideSorting != value) {
        m_overrideSorting = value;
        UISystem::CanvasChanged();
    }
}

bool Canvas::IsRootCanvas() const {
    return ParentCanvas(GetGameObject()) == nullptr;
}

Canvas* Canvas::GetRootCanvas() {
    Canvas* root = this;
    while (Canvas* parent = ParentCanvas(root->GetGameObject())) {
        root = parent;
    }
    return root;
}

int Canvas::GetEffectiveSortingOrder() const {
    const Canvas* canvas = this;
    // A canvas with no parent canvas counts as a sorting root, so the loop ends before
    // ParentCanvas could return null.
    while (!canvas->IsSortingRoot()) {
        canvas = ParentCanvas(canvas->GetGameObject());
    }
    return canvas->m_sortingOrder;
}

float Canvas::GetScaleFactor() const {
    const Canvas* root = this;
    while (const Canvas* parent = ParentCanvas(root->GetGameObject())) {
        root = parent;
    }
    return root->m_scaleFactor;
}

RectTransform* Canvas::GetRectTransform() const {
    return GetGameObject() != nullptr ? GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

void Canvas::FitToScreen(float screenWidth, float screenHeight) {
    RectTransform* rect = GetRectTransform();
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes.
    if (rect == nullptr || !(screenWidth > 0.0f) || !(screenHeight > 0.0f)) {
        return;
    }
    const Vector2 reference = m_referenceResolution;
    // The smaller ratio keeps the whole reference area visible. For 1080 x 1920 on a 1920 x 1080
    // screen the ratios are about 1.78 and 0.5625; the scale is 0.5625, the width 607.5, and the
    // offset 656.25 across and 0 up.
    m_scaleFactor = std::min(screenWidth / reference.x, screenHeight / reference.y);
    const Vector2 offset{(screenWidth - reference.x * m_scaleFactor) * 0.5f,
                         (screenHeight - reference.y * m_scaleFactor) * 0.5f};
    // The root rectangle spans the reference area with its lower-left corner at the origin of the
    // root frame; the frame does the scaling and centring.
    if (!(rect->GetAnchorMin() == Vector2::Zero()) || !(rect->GetAnchorMax() == Vector2::Zero()) ||
        !(rect->GetPivot() == Vector2::Zero())) {
        rect->SetAnchors(Vector2::Zero(), Vector2::Zero());
        rect->SetPivot(Vector2::Zero());
    }
    if (!(rect->GetSizeDelta() == reference)) {
        rect->SetSizeDelta(reference);
    }
    if (!(rect->GetAnchoredPosition() == Vector2::Zero())) {
        rect->SetAnchoredPosition(Vector2::Zero());
    }
    if (!(rect->GetLocalScale() == Vector2::One())) {
        rect->SetLocalScale(1.0f);
    }
    if (rect->GetLocalRotation() != 0.0f) {
        rect->SetLocalRotation(0.0f);
    }
    rect->SetRootFrame(Matrix2D::Translation(offset) * Matrix2D::Scaling({m_scaleFactor, m_scaleFactor}));
}

void Canvas::OnCreated() {
    // Must come before FitToScreen, which does nothing on an object without a RectTransform.
    RectTransform::Of(GetGameObject());
    UISystem::Install();
    // Placed at once, so positions read before the first layout pass are already right.
    if (IsRootCanvas()) {
        FitToScreen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    }
}

void Canvas::OnEnabled() {
    UISystem::AddCanvas(this);
}

void Canvas::OnDisabled() {
    UISystem::RemoveCanvas(this);
}

} // namespace Engine
