/*
 * Runs the click listeners on a CLICK event or a direct Press call, if the control is
 * interactable, and leaves other events to Selectable.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::Press() {
    if (IsInteractable()) {
        m_onClick.Invoke();
    }
}

bool Button::HandlesPointerEvent(PointerEventType type) const {
    return type == PointerEventType::CLICK || Selectable::HandlesPointerEvent(type);
}

void Button::OnPointerEvent(PointerEventType type, PointerEventData& data) {
    if (type == PointerEventType::CLICK) {
        Press();
        return;
    }
    Selectable::OnPointerEvent(type, data);
}

} // namespace Engine
