/*
 * Keeps an on/off value and mirrors it in the enabled state of two optional graphics, through
 * ShowState after each change of value or graphic.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace Engine {

void Toggle::SetIsOn(bool on, bool notify) {
    if (m_isOn == on) {
        return;
    }
    m_isOn = on;
    // Graphics switch before listeners run, so a listener finds them matching the new value.
    ShowState();
    if (notify) {
        m_onValueChanged.Invoke(m_isOn);
    }
}

void Toggle::SetGraphic(Graphic* graphic) {
    m_graphic = graphic;
    ShowState();
}

void Toggle::SetOffGraphic(Graphic* graphic) {
    m_offGraphic = graphic;
    ShowState();
}

bool Toggle::HandlesPointerEvent(PointerEventType type) const {
    return type == PointerEventType::CLICK || Selectable::HandlesPointerEvent(type);
}

void Toggle::OnPointerEvent(PointerEventType type, PointerEventData& data) {
    if (type == PointerEventType::CLICK) {
        if (IsInteractable()) {
            SetIsOn(!m_isOn);
        }
        // A click while not interactable is dropped as well, not passed on to Selectable.
        return;
    }
    Selectable::OnPointerEvent(type, data);
}

void Toggle::OnEnabled() {
    Selectable::OnEnabled();
    ShowState();
}

void Toggle::ShowState() {
    // Either graphic may be unset and is then skipped.
    if (Graphic* on = m_graphic.Get()) {
        on->SetEnabled(m_isOn);
    }
    if (Graphic* off = m_offGraphic.Get()) {
        off->SetEnabled(!m_isOn);
    }
}

} // namespace Engine
