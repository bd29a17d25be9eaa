#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Vector2.h"

#include <cstdint>

namespace Engine {

enum class PointerEventType : uint8_t {
    ENTER,
    EXIT,
    DOWN,
    UP,
    CLICK,
    // Sent on press to the object that would take a drag, before any movement.
    INITIALIZE_POTENTIAL_DRAG,
    BEGIN_DRAG,
    DRAG,
    END_DRAG,
    SCROLL,
    COUNT
};

// What one pointer is doing, handed to every handler of its events. Positions are screen pixels,
// y up.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    // Movement since this pointer's previous event.
    Vector2 delta;
    Vector2 pressPosition;
    // SCROLL: wheel steps, y up.
    Vector2 scrollDelta;
    bool dragging = false;
    // Still a click when released (it has not become a drag).
    bool eligibleForClick = false;
    // The object under the pointer (the top-most raycast target), and what the press and the drag
    // went to.
    Ref<GameObject> pointerCurrentRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
    // Set by a handler that consumed the event; the dispatch itself does not read it.
    bool used = false;
};

} // namespace Engine
