#pragma once

#include "economy/InventoryItemCellBase.h"
#include "engine/ui/PointerEventHandler.h"

namespace Engine {
class ScrollView;
}

// A cell inside a row inside the page: the drags and wheel turns it receives go on to the row's scroll
// view and then to the page's, so dragging a cell scrolls the row sideways and the page up and down.
class InventoryItemCell : public InventoryItemCellBase, public Engine::PointerEventHandler {
public:
    Engine::Ref<Engine::ScrollView> m_parentScroll;
    Engine::Ref<Engine::ScrollView> m_grandparentScroll;

    bool HandlesPointerEvent(Engine::PointerEventType type) const override;
    void OnPointerEvent(Engine::PointerEventType type, Engine::PointerEventData& data) override;
};
