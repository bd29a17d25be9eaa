#pragma once

#include <string>
#include <typeinfo>

namespace Core::Utils {

// A type's full name with its namespaces, dotted: Core::Audio::AudioManager -> "Core.Audio.AudioManager".
std::string DottedTypeName(const std::type_info& type);

template <class T>
const std::string& TypeName() {
    static const std::string name = DottedTypeName(typeid(T));
    return name;
}

} // namespace Core::Utils
