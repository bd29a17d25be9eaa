#include "engine/DispatchScope.h"

#include "engine/Object.h"

namespace Engine {

int DispatchScope::s_depth = 0;

DispatchScope::DispatchScope() {
    ++s_depth;
}

DispatchScope::~DispatchScope() {
    if (--s_depth == 0) {
        // Releasing may run destructors that open scopes of their own; they nest above zero.
        ++s_depth;
        Object::ReleaseBuried();
        --s_depth;
    }
}

bool DispatchScope::IsActive() {
    return s_depth > 0;
}

} // namespace Engine
