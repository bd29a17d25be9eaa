/*
 * Resizes a rectangle to the size its layout group prefers, on the axes set to PREFERRED_SIZE. Fit
 * does the resizing; the mode setters only mark the layout dirty, and enabling or disabling adds
 * the object to UISystem's layout drivers or removes it.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Engine {

void ContentSizeFitter::Fit() {
    RectTransform* rect = GetComponent<RectTransform>();
    const LayoutGroup* group = GetComponent<LayoutGroup>();
    if (rect == nullptr || group == nullptr || !group->IsEnabled()) {
        return;
    }
    // Both sizes are read before either axis is written, so a new width does not alter the height
    // used in this call.
    const Vector2 preferred = group->GetPreferredSize();
    const Vector2 size = rect->GetSize();
    // Skipped when the size already matches, so a settled rectangle is not written again.
    if (m_horizontalFit == FitMode::PREFERRED_SIZE && size.x != preferred.x) {
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred.x);
    }
    if (m_verticalFit == FitMode::PREFERRED_SIZE && size.y != preferred.y) {
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred.y);
    }
}

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    m_horizontalFit = mode;
    if (RectTransform* rect = GetComponent<RectTransform>()) {
        rect->SetLayoutDirty();
    }
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    m_verticalFit = mode;
    if (RectTransform* rect = GetComponent<RectTransform>()) {
        rect->SetLayoutDirty();
    }
}

void ContentSizeFitter::OnCreated() {
    RectTransform::Of(GetGameObject());
}

void ContentSizeFitter::OnEnabled() {
    UISystem::AddLayoutDriver(GetGameObject());
}

void ContentSizeFitter::OnDisabled() {
    UISystem::RemoveLayoutDriver(GetGameObject());
}

} // namespace Engine
