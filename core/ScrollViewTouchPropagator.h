#pragma once

#include "engine/ui/ScrollView.h"

// A scroll view that hands drags in the direction it does not scroll to the drag handlers above it:
// a vertical list inside a horizontal page view lets sideways swipes turn the page. The direction is
// decided once per drag, from the movement reported with the begin-drag event; equal movements stay
// with the view.
class ScrollViewTouchPropagator : public Engine::ScrollView {
public:
    bool m_routeToParent = false;

    void OnPointerEvent(Engine::PointerEventType type, Engine::PointerEventData& data) override;

private:
    // Every handler of that event on every ancestor, from the parent up to the root.
    void ToAncestors(Engine::PointerEventType type, Engine::PointerEventData& data);
};
