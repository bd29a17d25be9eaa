#pragma once

#include "engine/Object.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

namespace Engine {

class GameObject;

// A part of a game object. Created only through GameObject::AddComponent, which sets the owner;
// the owner is therefore not known in the constructor (use Behaviour::OnCreated).
class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return m_gameObject; }
    const std::string& GetName() const;

    // The first component of type T on the same object (see GameObject::GetComponent).
    template <class T>
    T* GetComponent() const;

    // The class AddComponent made this component as: a small number per class, given out in the
    // order the classes are first added; 0 for none.
    uint32_t GetTypeId() const { return m_typeId; }

protected:
    Component() = default;

    void DestroyNow() override;

private:
    friend class GameObject;

    // Part of the destruction of the whole object: no hooks may touch this component any more.
    void BeginObjectDestroy() { MarkDestroying(); }
    void EndObjectDestroy() { MarkDestroyed(); }

    GameObject* m_gameObject = nullptr;
    uint32_t m_typeId = 0;
};

namespace Detail {

uint32_t NextComponentTypeId();

template <class T>
uint32_t ComponentTypeId() {
    static const uint32_t id = NextComponentTypeId();
    return id;
}

// What a cast to T does to a component of each class, learnt from the first dynamic_cast of that
// class: the objects of one most-derived class all have the same layout, so the answer (none, or
// where the T part sits) holds for every one of them. Classes past the table's end are cast each time.
constexpr std::size_t CAST_TABLE_SIZE = 256;
constexpr int64_t CAST_UNKNOWN = 0;
constexpr int64_t CAST_NONE = INT64_MIN;
// Offsets are stored with this added, so that neither marker is a valid entry.
constexpr int64_t CAST_OFFSET_BIAS = int64_t{1} << 40;

template <class T>
struct CastTable {
    // Atomic so that a cast from another thread is no data race; the main thread is the usual caller.
    static inline std::array<std::atomic<int64_t>, CAST_TABLE_SIZE> entries{};
};

} // namespace Detail

namespace Detail {

template <class T>
T* CastComponent(Component* component) {
    if (component == nullptr) {
        return nullptr;
    }
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;
    } else {
        const uint32_t id = component->GetTypeId();
        if (id == 0 || id >= CAST_TABLE_SIZE) {
            return dynamic_cast<T*>(component);
        }
        std::atomic<int64_t>& entry = CastTable<T>::entries[id];
        const int64_t value = entry.load(std::memory_order_relaxed);
        const auto address = reinterpret_cast<uintptr_t>(component);
        if (value == CAST_UNKNOWN) {
            T* cast = dynamic_cast<T*>(component);
            entry.store(cast == nullptr ? CAST_NONE
                                        : CAST_OFFSET_BIAS + static_cast<int64_t>(
                                                                 reinterpret_cast<uintptr_t>(cast) - address),
                        std::memory_order_relaxed);
            return cast;
        }
        if (value == CAST_NONE) {
            return nullptr;
        }
        return std::launder(reinterpret_cast<T*>(address + static_cast<uintptr_t>(value - CAST_OFFSET_BIAS)));
    }
}

} // namespace Detail

// dynamic_cast<T*>(component), without the run-time type search after the first cast of each class.
template <class T>
T* ComponentCast(Component* component) {
    return Detail::CastComponent<std::remove_cv_t<T>>(component);
}
template <class T>
const T* ComponentCast(const Component* component) {
    return Detail::CastComponent<std::remove_cv_t<T>>(const_cast<Component*>(component));
}

} // namespace Engine
