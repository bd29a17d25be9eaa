#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace Engine {

// A routine: a coroutine started on a behaviour (Behaviour::StartRoutine) that waits with
//   co_await NextFrame{};            resumes in the next frame's routine phase
//   co_await WaitSeconds{s};         scaled time (stalls while the time scale is 0)
//   co_await WaitRealSeconds{s};     unscaled time
//   co_await EndOfFrame{};           the end-of-frame phase of this frame (next frame's when
//                                    awaited at or after that phase, or outside a frame)
//   co_await WaitUntil{predicate};   the predicate is checked in each routine phase
//   co_await OtherRoutine(...);      runs the inner routine at once; resumes when it finishes
// Every wait lasts at least until the next frame, except awaiting a routine that finishes without
// waiting, and EndOfFrame awaited before the end of the current frame.
//
// A coroutine frame keeps its parameters, not what a lambda captured: write routines as member
// functions or free functions taking their inputs by value, never as capturing lambdas.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        // The routine awaiting this one, resumed when this one finishes.
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle finished) const noexcept {
                std::coroutine_handle<> next = finished.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(m_handle); }
    // Hands the frame over (to the scheduler); the routine is empty afterwards.
    Handle Release() noexcept { return std::exchange(m_handle, {}); }

    struct Awaiter {
        Handle inner;
        bool await_ready() const noexcept { return !inner || inner.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> outer) const noexcept {
            inner.promise().continuation = outer;
            return inner;
        }
        void await_resume() const {
            if (inner && inner.promise().exception) {
                std::rethrow_exception(inner.promise().exception);
            }
        }
    };
    // The awaited routine stays owned by this object (the awaiting frame's temporary), so stopping
    // the outer routine frees the inner one too.
    Awaiter operator co_await() & noexcept { return Awaiter{m_handle}; }
    Awaiter operator co_await() && noexcept { return Awaiter{m_handle}; }

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    void Reset() {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }

    Handle m_handle;
};

} // namespace Engine

// The waits, so that one include gives everything a routine needs.
#include "engine/EndOfFrame.h"
#include "engine/NextFrame.h"
#include "engine/WaitRealSeconds.h"
#include "engine/WaitSeconds.h"
#include "engine/WaitUntil.h"
