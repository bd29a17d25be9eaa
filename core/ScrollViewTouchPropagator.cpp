/*
 * Sorts the pointer events of a drag between this view and its ancestors. The begin event sets
 * m_routeToParent, the drag and end events follow it, and the end event clears it.
 */
#include "core/ScrollViewTouchPropagator.h"

#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"

#include <cmath>

void ScrollViewTouchPropagator::OnPointerEvent(Engine::PointerEventType type,
                                               Engine::PointerEventData& data) {
    using Engine::PointerEventType;
    switch (type) {
    case PointerEventType::INITIALIZE_POTENTIAL_DRAG:
        // The direction is not known yet, so both the ancestors and this view get the event and
        // either can take the drag.
        ToAncestors(type, data);
        HandleInitializePotentialDrag(data);
        break;
    case PointerEventType::BEGIN_DRAG: {
        const float dx = std::fabs(data.delta.x);
        const float dy = std::fabs(data.delta.y);
        // For a vertical-only list, a delta of (12, 3) goes to the ancestors and (3, 12) stays
        // here. A view that scrolls both ways keeps every drag.
        m_routeToParent = (!GetHorizontal() && dx > dy) || (!GetVertical() && dx < dy);
        if (m_routeToParent) {
            ToAncestors(type, data);
        } else {
            HandleBeginDrag(data);
        }
        break;
    }
    case PointerEventType::DRAG:
        if (m_routeToParent) {
            ToAncestors(type, data);
        } else {
            HandleDrag(data);
        }
        break;
    case PointerEventType::END_DRAG:
        if (m_routeToParent) {
            ToAncestors(type, data);
        } else {
            HandleEndDrag(data);
        }
        m_routeToParent = false;
        break;
    default:
        ScrollView::OnPointerEvent(type, data);
        break;
    }
}

void ScrollViewTouchPropagator::ToAncestors(Engine::PointerEventType type, Engine::PointerEventData& data) {
    // Starts at the parent, so the event cannot come back into this view.
    for (Engine::GameObject* ancestor = GetGameObject()->GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent()) {
        Engine::EventSystem::Execute(ancestor, type, data);
    }
}
