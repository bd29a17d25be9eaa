/*
 * Keeps reset callbacks and runs them in registration order; they stay listed, so ResetAll can run
 * again.
 */
#include "core/SingletonRegistry.h"

#include <vector>

namespace Core::Utils {
namespace {

// Built on first use, so registering works even during static initialisation.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

} // namespace

void SingletonRegistry::Register(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void SingletonRegistry::ResetAll() {
    for (const auto& reset : Resets()) {
        reset();
    }
}

} // namespace Core::Utils
