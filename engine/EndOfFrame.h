#pragma once

#include <coroutine>

namespace Engine {

// Resumes the routine in the end-of-frame phase, after drawing (see Routine).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> routine) const;
    void await_resume() const noexcept {}
};

} // namespace Engine
