#pragma once

#include "engine/ui/PointerEventData.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class GameObject;

// Routes the pointer's events (engine/input/Pointer) to the UI, in the input phase of each frame:
//   press    DOWN to the first object from the top-most raycast target upwards that takes it (else
//            the press goes to the first that takes CLICK); INITIALIZE_POTENTIAL_DRAG to the first
//            that takes DRAG; the pressed object becomes the selected one
//   move     ENTER/EXIT as the object under the pointer changes (objects left get EXIT up to the
//            common ancestor, objects entered get ENTER); while pressed, once the pointer is the
//            drag threshold away from where it went down, BEGIN_DRAG to the drag object (a press on
//            another object gets UP and will not click), then DRAG on every move
//   release  UP to the pressed object; CLICK when it is still eligible and the release is over the
//            same object; END_DRAG when dragging
//   wheel    SCROLL to the first object upwards that takes it
// Every handler of the event on that object gets it. Objects are held by Ref: one destroyed between
// events just stops getting them.
class EventSystem {
public:
    static constexpr int DEFAULT_DRAG_THRESHOLD = 10;

    // Pixels the pointer moves before a press becomes a drag.
    static int GetDragThreshold();
    // Negative values read as 0.
    static void SetDragThreshold(int pixels);

    // The object of the last press (an input field being edited), or null.
    static GameObject* GetSelected();
    static void SetSelected(GameObject* object);

    // The state of one pointer (null for an invalid id).
    static const PointerEventData* GetPointerData(int pointerId);
    // The pointer is over a raycast target.
    static bool IsPointerOverUI(int pointerId);

    // Every handler of type on object (active and enabled) gets the event; false when none did.
    static bool Execute(GameObject* object, PointerEventType type, PointerEventData& data);
    // The first object from object upwards with a handler of type, or null.
    static GameObject* GetHandlerInHierarchy(GameObject* object, PointerEventType type);
    // Execute on GetHandlerInHierarchy; returns the object that took it, or null.
    static GameObject* ExecuteHierarchy(GameObject* object, PointerEventType type, PointerEventData& data);

    // The input-phase stage: handles this frame's pointer events in order.
    static void Process();
    static void Reset();
};

} // namespace Engine
