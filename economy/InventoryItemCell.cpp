/*
 * Claims drag and scroll events for a cell and hands them to up to two scroll views. Both receive
 * the same event data in turn, and a view that is absent or does not handle the type is skipped.
 */
#include "economy/InventoryItemCell.h"

#include "engine/ui/ScrollView.h"

bool InventoryItemCell::HandlesPointerEvent(Engine::PointerEventType type) const {
    using T = Engine::PointerEventType;
    return type == T::INITIALIZE_POTENTIAL_DRAG || type == T::BEGIN_DRAG || type == T::DRAG ||
           type == T::END_DRAG || type == T::SCROLL;
}

void InventoryItemCell::OnPointerEvent(Engine::PointerEventType type, Engine::PointerEventData& data) {
    for (Engine::ScrollView* scroll : {m_parentScroll.Get(), m_grandparentScroll.Get()}) {
        if (scroll != nullptr && scroll->HandlesPointerEvent(type)) {
            scroll->OnPointerEvent(type, data);
        }
    }
}
