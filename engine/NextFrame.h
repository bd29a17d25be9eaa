#pragma once

#include <coroutine>

namespace Engine {

// Resumes the routine in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> routine) const;
    void await_resume() const noexcept {}
};

} // namespace Engine
