/*
 * Turns the frame's raw pointer events into UI events on game objects. Process feeds each event to
 * the track of its pointer, which keeps hover, press and drag state between frames. Move refreshes
 * the hit and hover, Press picks the objects that own the press and a possible drag, Drag starts
 * and continues dragging, and Release ends both. Delivery goes through Execute, which serves one
 * object, while GetHandlerInHierarchy finds the nearest object that accepts an event type.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventHandler.h"
#include "engine/ui/UISystem.h"

#include <array>

namespace Engine {
namespace {

struct Track {
    PointerEventData data;
    // True between Press and Release; Drag and the UP and CANCEL cases depend on it.
    bool pressed = false;
};

struct EventState {
    int dragThreshold = EventSystem::DEFAULT_DRAG_THRESHOLD;
    Ref<GameObject> selected;
    std::array<Track, Pointer::MAX_POINTERS> tracks;
};

EventState& State() {
    static EventState s;
    return s;
}

// Use handler only when this returns true, since it may be set on a false return. A component that
// is not a Behaviour has no enabled state to check and is accepted.
bool TakesEvent(Component* component, PointerEventType type, PointerEventHandler*& handler) {
    handler = component->IsDestroyed() ? nullptr : ComponentCast<PointerEventHandler>(component);
    if (handler == nullptr || !handler->HandlesPointerEvent(type)) {
        return false;
    }
    const auto* behaviour = ComponentCast<Behaviour>(component);
    return behaviour == nullptr || behaviour->IsActiveAndEnabled();
}

GameObject* RaycastObject(Vector2 position) {
    Graphic* graphic = UISystem::Raycast(position);
    return graphic != nullptr ? graphic->GetGameObject() : nullptr;
}

// Sends EXIT and ENTER only to objects whose hover state changes. Going from A/B/C to A/D, the
// common ancestor is A, so C and B get EXIT, D gets ENTER and A hears nothing. With a null target
// there is no common ancestor, and the whole old chain is exited.
void UpdateHover(PointerEventData& data, GameObject* target) {
    GameObject* old = data.pointerEnter.Get();
    if (old == target) {
        return;
    }
    GameObject* common = nullptr;
    for (GameObject* o = old; o != nullptr && target != nullptr; o = o->GetParent()) {
        if (o == target || target->IsChildOf(o)) {
            common = o;
            break;
        }
    }
    // Set before the events go out, so handlers already read the new target.
    data.pointerEnter = target;
    for (GameObject* o = old; o != nullptr && o != common; o = o->GetParent()) {
        EventSystem::Execute(o, PointerEventType::EXIT, data);
    }
    for (GameObject* o = target; o != nullptr && o != common; o = o->GetParent()) {
        EventSystem::Execute(o, PointerEventType::ENTER, data);
    }
}

void Move(Track& track, Vector2 position) {
    PointerEventData& data = track.data;
    data.delta = position - data.position;
    data.position = position;
    GameObject* hit = RaycastObject(position);
    data.pointerCurrentRaycast = hit;
    UpdateHover(data, hit);
}

void Press(Track& track, const Pointer::Event& event) {
    PointerEventData& data = track.data;
    // Brings the hit and hover up to date first, as the rest of the press is built on that hit.
    // The delta it computes is then cleared, because a press is not a movement.
    Move(track, event.position);
    data.delta = {};
    data.pressPosition = event.position;
    data.eligibleForClick = true;
    data.dragging = false;
    data.used = false;
    track.pressed = true;
    GameObject* hit = data.pointerCurrentRaycast.Get();
    data.rawPointerPress = hit;
    GameObject* press = EventSystem::ExecuteHierarchy(hit, PointerEventType::DOWN, data);
    // An object that handles only CLICK still has to own the press, or Release would have nothing
    // to click.
    if (press == nullptr) {
        press = EventSystem::GetHandlerInHierarchy(hit, PointerEventType::CLICK);
    }
    data.pointerPress = press;
    // Pressing where nothing takes the press passes null, which clears the selection.
    EventSystem::SetSelected(press);
    // Looked up separately from the press, so a parent can take the drag while a child takes the
    // press.
    GameObject* drag = EventSystem::GetHandlerInHierarchy(hit, PointerEventType::DRAG);
    data.pointerDrag = drag;
    if (drag != nullptr) {
        EventSystem::Execute(drag, PointerEventType::INITIALIZE_POTENTIAL_DRAG, data);
    }
}

void Drag(Track& track) {
    PointerEventData& data = track.data;
    GameObject* drag = data.pointerDrag.Get();
    if (!track.pressed || drag == nullptr) {
        return;
    }
    if (!data.dragging) {
        const float threshold = static_cast<float>(State().dragThreshold);
        // Measures the distance from the press point, not the last step, and compares squares to
        // avoid a root. With a threshold of 10, a move of (6, 7) gives 85 and waits, while (6, 8)
        // gives 100 and starts the drag.
        if ((data.position - data.pressPosition).SquaredLength() < threshold * threshold) {
            return;
        }
        data.dragging = true;
        EventSystem::Execute(drag, PointerEventType::BEGIN_DRAG, data);
        // A drag taken by another object ends the press early: the pressed object gets UP now and
        // is forgotten, so Release sends it neither a second UP nor a CLICK. An object that takes
        // both keeps its press.
        if (GameObject* press = data.pointerPress.Get(); press != nullptr && press != drag) {
            EventSystem::Execute(press, PointerEventType::UP, data);
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
        }
    }
    // Read again because the handlers just called receive data and may have changed it. The event
    // that starts a drag also delivers the first DRAG.
    if (GameObject* still = data.pointerDrag.Get()) {
        EventSystem::Execute(still, PointerEventType::DRAG, data);
    }
}

void Release(Track& track, Vector2 position, bool cancelled) {
    PointerEventData& data = track.data;
    if (!cancelled) {
        // The release point may differ from the last move, so the hit and the drag threshold are
        // settled there before the click is decided.
        Move(track, position);
        Drag(track);
    }
    if (GameObject* press = data.pointerPress.Get()) {
        EventSystem::Execute(press, PointerEventType::UP, data);
        // A click needs the release to be over the same CLICK handler that owns the press. A
        // cancelled press still gets UP, and END_DRAG if dragging, but no CLICK.
        if (!cancelled && data.eligibleForClick &&
            EventSystem::GetHandlerInHierarchy(data.pointerCurrentRaycast.Get(), PointerEventType::CLICK) ==
                press) {
            EventSystem::Execute(press, PointerEventType::CLICK, data);
        }
    }
    if (GameObject* drag = data.pointerDrag.Get(); drag != nullptr && data.dragging) {
        EventSystem::Execute(drag, PointerEventType::END_DRAG, data);
    }
    // Cleared only after the events above, so their handlers can still read the press and drag
    // objects.
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
    data.eligibleForClick = false;
    track.pressed = false;
    // A finger that lifts has left whatever it was over; the mouse stays where it is.
    if (cancelled || data.pointerId != Pointer::MOUSE_ID) {
        UpdateHover(data, nullptr);
    }
}

} // namespace

int EventSystem::GetDragThreshold() {
    return State().dragThreshold;
}

void EventSystem::SetDragThreshold(int pixels) {
    // Drag squares the threshold, so a stored -5 would act like 5. At 0, the first move after a
    // press starts the drag.
    State().dragThreshold = pixels < 0 ? 0 : pixels;
}

GameObject* EventSystem::GetSelected() {
    return State().selected.Get();
}

void EventSystem::SetSelected(GameObject* object) {
    State().selected = object;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) {
    if (!Pointer::IsValidId(pointerId)) {
        return nullptr;
    }
    // Points into the shared state, so the contents change as later events are processed or Reset
    // runs.
    return &State().tracks[static_cast<std::size_t>(pointerId)].data;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    return Pointer::IsValidId(pointerId) && UISystem::Raycast(Pointer::GetPosition(pointerId)) != nullptr;
}

// The event goes to each accepting component on the object; one that handles it does not stop the
// others.
bool EventSystem::Execute(GameObject* object, PointerEventType type, PointerEventData& data) {
    if (object == nullptr || object->IsDestroyed() || !object->IsActiveInHierarchy()) {
        return false;
    }
    bool handled = false;
    // Counted again each time: a handler may add components (they come after and take part).
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        PointerEventHandler* handler = nullptr;
        if (TakesEvent(object->GetComponentAt(i), type, handler)) {
            handler->OnPointerEvent(type, data);
            handled = true;
        }
    }
    return handled;
}

GameObject* EventSystem::GetHandlerInHierarchy(GameObject* object, PointerEventType type) {
    for (GameObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->IsActiveInHierarchy()) {
            // Goes on upwards, since a parent of an inactive object can still be active.
            continue;
        }
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            PointerEventHandler* handler = nullptr;
            if (TakesEvent(o->GetComponentAt(i), type, handler)) {
                return o;
            }
        }
    }
    return nullptr;
}

GameObject* EventSystem::ExecuteHierarchy(GameObject* object, PointerEventType type, PointerEventData& data) {
    GameObject* target = GetHandlerInHierarchy(object, type);
    if (target != nullptr) {
        Execute(target, type, data);
    }
    return target;
}

void EventSystem::Process() {
    const auto events = Pointer::FrameEvents();
    if (events.empty()) {
        return;
    }
    // Hits read the layout: one changed since the last frame's pass (a scene loaded at the end of
    // it) is laid out first. Nothing changed makes this a no-op.
    UISystem::UpdateLayout();
    EventState& s = State();
    for (const Pointer::Event& event : events) {
        // The id indexes the array directly, so it must lie in 0 to MAX_POINTERS - 1.
        Track& track = s.tracks[static_cast<std::size_t>(event.id)];
        track.data.pointerId = event.id;
        switch (event.type) {
        case Pointer::EventType::DOWN:
            if (track.pressed) {
                // Closes the old press as cancelled, so its object gets UP without a CLICK before
                // the new press begins.
                Release(track, event.position, true); // a second press without a release
            }
            Press(track, event);
            break;
        case Pointer::EventType::MOVE:
            Move(track, event.position);
            // Returns at once when no press is open, so a plain move only updates the hover.
            Drag(track);
            break;
        case Pointer::EventType::UP:
            if (track.pressed) {
                Release(track, event.position, false);
            }
            break;
        case Pointer::EventType::CANCEL:
            if (track.pressed) {
                Release(track, event.position, true);
            } else {
                // With no press to end, only the hover has to be left.
                UpdateHover(track.data, nullptr);
            }
            break;
        case Pointer::EventType::WHEEL: {
            track.data.position = event.position;
            track.data.scrollDelta = event.wheel;
            ExecuteHierarchy(RaycastObject(event.position), PointerEventType::SCROLL, track.data);
            // The track outlives this event, so the wheel amount is cleared to keep it out of
            // later ones.
            track.data.scrollDelta = {};
            break;
        }
        }
    }
}

void EventSystem::Reset() {
    EventState& s = State();
    s.dragThreshold = DEFAULT_DRAG_THRESHOLD;
    s.selected = nullptr;
    // Drops hover, press and drag state without sending EXIT, UP or END_DRAG.
    s.tracks = {};
}

} // namespace Engine
