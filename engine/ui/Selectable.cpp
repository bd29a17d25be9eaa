/*
 * Reduces pointer events and interactability to one of four states and tints the target graphic to
 * match. The setters, the handled pointer events, enabling, disabling and the late frame all end
 * in ApplyState. The state is worked out there from the flags and never stored, so it cannot go
 * stale.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Selectable::SetInteractable(bool value) {
    m_interactable = value;
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return m_interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(GetGameObject());
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    m_targetGraphic = graphic;
    m_targetGraphicSet = true;
    ApplyState();
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_colors = colors;
    ApplyState();
}

Selectable::State Selectable::GetCurrentState() const {
    if (!IsInteractable()) {
        return State::DISABLED;
    }
    // The press is remembered until UP, so sliding off a held control shows NORMAL and sliding
    // back shows PRESSED again.
    if (m_pointerDown && m_pointerInside) {
        return State::PRESSED;
    }
    return m_pointerInside ? State::HIGHLIGHTED : State::NORMAL;
}

bool Selectable::HandlesPointerEvent(PointerEventType type) const {
    return type == PointerEventType::DOWN || type == PointerEventType::UP ||
           type == PointerEventType::ENTER || type == PointerEventType::EXIT;
}

void Selectable::OnPointerEvent(PointerEventType type, PointerEventData& data) {
    (void)data;
    switch (type) {
    case PointerEventType::DOWN:
        m_pointerDown = true;
        // A press implies being inside, so it shows even when no ENTER came first.
        m_pointerInside = true;
        break;
    case PointerEventType::UP:
        m_pointerDown = false;
        break;
    case PointerEventType::ENTER:
        m_pointerInside = true;
        break;
    case PointerEventType::EXIT:
        m_pointerInside = false;
        break;
    default:
        return;
    }
    ApplyState();
}

void Selectable::ApplyState() {
    // Once SetTargetGraphic has been called, even with null, this search no longer runs.
    if (!m_targetGraphicSet && !m_targetGraphic && GetGameObject() != nullptr) {
        // A graphic added after the control is still found.
        m_targetGraphic = GetComponent<Graphic>();
    }
    Graphic* graphic = m_targetGraphic.Get();
    if (graphic == nullptr) {
        return;
    }
    switch (GetCurrentState()) {
    case State::NORMAL:
        graphic->SetTint(m_colors.normal);
        break;
    case State::HIGHLIGHTED:
        graphic->SetTint(m_colors.highlighted);
        break;
    case State::PRESSED:
        graphic->SetTint(m_colors.pressed);
        break;
    case State::DISABLED:
        graphic->SetTint(m_colors.disabled);
        break;
    }
}

void Selectable::OnCreated() {
    RectTransform::Of(GetGameObject());
}

void Selectable::OnEnabled() {
    ApplyState();
}

void Selectable::OnDisabled() {
    // Both flags are dropped, or a control disabled while held would come back pressed when
    // enabled again.
    m_pointerDown = false;
    m_pointerInside = false;
    ApplyState();
}

void Selectable::OnLateFrame() {
    ApplyState();
}

} // namespace Engine
