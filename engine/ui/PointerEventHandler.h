#pragma once

#include "engine/ui/PointerEventData.h"

namespace Engine {

// Implemented by components that take pointer events (buttons, scroll views, event triggers). The
// event system finds them on the objects the pointer hits; a behaviour takes events only while it
// is active and enabled.
class PointerEventHandler {
public:
    virtual ~PointerEventHandler() = default;
    virtual bool HandlesPointerEvent(PointerEventType type) const = 0;
    virtual void OnPointerEvent(PointerEventType type, PointerEventData& data) = 0;

protected:
    PointerEventHandler() = default;
    PointerEventHandler(const PointerEventHandler&) = default;
    PointerEventHandler& operator=(const PointerEventHandler&) = default;
};

} // namespace Engine
