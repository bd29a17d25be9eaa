#pragma once

#include <coroutine>

namespace Engine {

// As WaitSeconds, on unscaled time: runs on while the time scale is 0.
struct WaitRealSeconds {
    double seconds = 0.0;

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> routine) const;
    void await_resume() const noexcept {}
};

} // namespace Engine
