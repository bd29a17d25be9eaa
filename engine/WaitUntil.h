#pragma once

#include <coroutine>
#include <functional>

namespace Engine {

// Resumes the routine in the first routine phase of a later frame in which the predicate is true.
// The predicate lives in the routine's frame while it waits.
struct WaitUntil {
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> routine) const;
    void await_resume() const noexcept {}
};

} // namespace Engine
