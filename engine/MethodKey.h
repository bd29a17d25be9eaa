#pragma once

#include <cstddef>
#include <cstring>
#include <typeinfo>

namespace Engine {

// Identifies a parameterless member function (of any class) so that delayed calls can be found
// again by the method they call. Two keys are equal when they name the same method of the same class.
class MethodKey {
public:
    MethodKey() = default;

    template <class T>
    static MethodKey Of(void (T::*method)()) {
        static_assert(sizeof(method) <= STORAGE, "member function pointer larger than expected");
        MethodKey key;
        key.m_type = &typeid(T);
        key.m_equal = &Equal<T>;
        std::memcpy(key.m_storage, &method, sizeof(method));
        return key;
    }

    bool IsValid() const { return m_type != nullptr; }
    bool operator==(const MethodKey& other) const {
        return m_type != nullptr && other.m_type != nullptr && *m_type == *other.m_type &&
               m_equal(m_storage, other.m_storage);
    }

private:
    static constexpr std::size_t STORAGE = 4 * sizeof(void*);

    // Compares as member pointers, not as bytes, so the result is what the language says.
    template <class T>
    static bool Equal(const unsigned char* a, const unsigned char* b) {
        void (T::*first)() = nullptr;
        void (T::*second)() = nullptr;
        std::memcpy(&first, a, sizeof(first));
        std::memcpy(&second, b, sizeof(second));
        return first == second;
    }

    const std::type_info* m_type = nullptr;
    bool (*m_equal)(const unsigned char*, const unsigned char*) = nullptr;
    alignas(void*) unsigned char m_storage[STORAGE] = {};
};

} // namespace Engine
