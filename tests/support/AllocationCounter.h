/*
 * Gives a program a switchable count of its heap allocations. Once the macro is expanded, the
 * operator new forms it defines go through Allocate or AllocateNoThrow, which take memory from
 * malloc, and the matching deletes hand it to free. Call Start, run the code to be measured, call
 * Stop, then read Count; the total stays readable until the next Start. The switch and the total
 * are atomics shared by all threads, so allocations made by other threads in that span count too.
 */
#pragma once

// Counts heap allocations while a test or a benchmark asks. Replacing the global allocation functions is
// allowed once per program, so the header only declares the counter: the one source file of a program
// that counts expands DORIX_COUNT_ALLOCATIONS() once, at namespace scope.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace TestSupport {

class AllocationCounter {
public:
    // Counting starts from zero.
    static void Start() {
        // The total is cleared before counting is switched on, so the calling thread loses none of
        // its own allocations. Relaxed order is enough for a plain tally but doesn't order other
        // threads against Start or Stop; join them before reading an exact number.
        s_allocations.store(0, std::memory_order_relaxed);
        s_counting.store(true, std::memory_order_relaxed);
    }
    static void Stop() { s_counting.store(false, std::memory_order_relaxed); }
    static long Count() { return s_allocations.load(std::memory_order_relaxed); }

    // Counts calls, not bytes or live blocks: freeing never lowers the total, and ten allocations
    // of one byte count as ten. The counter must not allocate here itself, or it would re-enter
    // operator new.
    static void* Allocate(std::size_t size) {
        if (s_counting.load(std::memory_order_relaxed)) {
            // Happens before malloc is tried, so a request that fails is counted as well.
            s_allocations.fetch_add(1, std::memory_order_relaxed);
        }
        // operator new must return a non-null pointer even for size 0, but malloc(0) may return
        // null, which would be taken for a failure below. Asking for one byte avoids that.
        if (void* memory = std::malloc(size == 0 ? 1 : size)) {
            return memory;
        }
        throw std::bad_alloc();
    }
    // Goes through Allocate so that nothrow requests are counted in the same way. The bad_alloc
    // has to be caught here: letting it leave a noexcept function would end the program, and
    // callers of the nothrow form expect null.
    static void* AllocateNoThrow(std::size_t size) noexcept {
        try {
            return Allocate(size);
        } catch (...) {
            return nullptr;
        }
    }

private:
    // Inline, so every source file that includes the header shares one switch and one total. Both
    // are initialised at compile time and hence usable by allocations made before main, which pass
    // uncounted because the switch starts off.
    static inline std::atomic<bool> s_counting{false};
    static inline std::atomic<long> s_allocations{0};
};

} // namespace TestSupport

// The nothrow forms too, or the library's own would pair with this delete (a mismatch under ASan).
#define DORIX_COUNT_ALLOCATIONS()                                                                            \
    void* operator new(std::size_t size) {                                                                   \
        return ::TestSupport::AllocationCounter::Allocate(size);                                             \
    }                                                                                                        \
    void* operator new[](std::size_t size) {                                                                 \
        return ::TestSupport::AllocationCounter::Allocate(size);                                             \
    }                                                                                                        \
    void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                                   \
        return ::TestSupport::AllocationCounter::AllocateNoThrow(size);                                      \
    }                                                                                                        \
    void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {                                 \
        return ::TestSupport::AllocationCounter::AllocateNoThrow(size);                                      \
    }                                                                                                        \
    void operator delete(void* memory, const std::nothrow_t&) noexcept {                                     \
        std::free(memory);                                                                                   \
    }                                                                                                        \
    void operator delete[](void* memory, const std::nothrow_t&) noexcept {                                   \
        std::free(memory);                                                                                   \
    }                                                                                                        \
    void operator delete(void* memory) noexcept {                                                            \
        std::free(memory);                                                                                   \
    }                                                                                                        \
    void operator delete[](void* memory) noexcept {                                                          \
        std::free(memory);                                                                                   \
    }                                                                                                        \
    void operator delete(void* memory, std::size_t) noexcept {                                               \
        std::free(memory);                                                                                   \
    }                                                                                                        \
    void operator delete[](void* memory, std::size_t) noexcept {                                             \
        std::free(memory);                                                                                   \
    }
