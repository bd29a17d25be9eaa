#pragma once

#include <functional>

namespace Core::Utils {

// Every manager type's shared state registers a reset here when it is first set up. The run never
// resets it; a test that boots the game more than once in one process does.
class SingletonRegistry {
public:
    static void Register(std::function<void()> reset);
    static void ResetAll();
};

} // namespace Core::Utils
