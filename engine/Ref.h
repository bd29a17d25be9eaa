#pragma once

#include "engine/Object.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace Engine {

// A weak handle to a game object or component: reads as none once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target != nullptr && !target->IsDestroyed()) {
            m_target = target;
            m_token = static_cast<const Object*>(target)->WeakToken();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return m_token.expired() ? nullptr : m_target; }
    explicit operator bool() const { return Get() != nullptr; }

    // Dereferencing none throws, so a stale reference fails loudly instead of touching freed memory.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    void Reset() {
        m_target = nullptr;
        m_token.reset();
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* Checked() const {
        T* target = Get();
        if (target == nullptr) {
            throw std::logic_error("Engine::Ref: the object is destroyed or was never set");
        }
        return target;
    }

    T* m_target = nullptr;
    std::weak_ptr<const void> m_token;
};

} // namespace Engine
