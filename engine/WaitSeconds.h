#pragma once

#include <coroutine>

namespace Engine {

// Resumes the routine in the routine phase of the first later frame at which the scaled time since
// start has grown by seconds. Stalls while the time scale is 0.
struct WaitSeconds {
    double seconds = 0.0;

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> routine) const;
    void await_resume() const noexcept {}
};

} // namespace Engine
