#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

// A control that calls its click listeners when a press is released over it, while interactable.
class Button : public Selectable {
public:
    UIEvent<>& OnClick() { return m_onClick; }
    // What a click does, without the pointer (keyboard, tests). Ignored when not interactable.
    void Press();

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

private:
    UIEvent<> m_onClick;
};

} // namespace Engine
