/*
 * Supplies component names, plain destruction without hooks, and class numbers.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"

namespace Engine {

Component::~Component() = default;

const std::string& Component::GetName() const {
    // Static because a reference is returned, even for a component with no object.
    static const std::string NONE;
    return m_gameObject != nullptr ? m_gameObject->GetName() : NONE;
}

void Component::DestroyNow() {
    MarkDestroyed();
    Bury(m_gameObject->DetachComponent(this));
}

namespace Detail {

uint32_t NextComponentTypeId() {
    // 0 stays "none".
    static std::atomic<uint32_t> next{1};
    // Relaxed order is enough, as the numbers only have to be unique.
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Detail

} // namespace Engine
