#include "engine/Component.h"

#include "engine/GameObject.h"

namespace Engine {

Component::~Component() = default;

const std::string& Component::GetName() const {
    static const std::string NONE;
    return m_gameObject != nullptr ? m_gameObject->GetName() : NONE;
}

void Component::DestroyNow() {
    MarkDestroyed();
    Bury(m_gameObject->DetachComponent(this));
}

} // namespace Engine
