#pragma once

namespace Engine {

// Marks an engine call that may run game code. Objects destroyed at once inside it keep their
// memory until the outermost scope closes, so the code that destroyed them (often a hook of the
// destroyed object itself) can run to its end safely.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    static bool IsActive();

private:
    static int s_depth;
};

} // namespace Engine
