/*
 * Keeps one identifier and tracking flag for the process and answers requests from them through
 * the main-thread queue, with an error text when the identifier is empty.
 */
#include "platform/AdvertisingIdentifier.h"

#include "engine/MainThreadQueue.h"

namespace Platform {

namespace {
struct State {
    std::string identifier;
    bool trackingEnabled = false;
};
State& S() {
    static State state;
    return state;
}
} // namespace

void AdvertisingIdentifier::Request(Answer answer) {
    if (!answer) {
        return;
    }
    // Copied now, so a later SetIdentifier or Reset does not change an answer already queued.
    const State state = S();
    const std::string error = state.identifier.empty() ? "no advertising identifier on this device" : "";
    Engine::MainThreadQueue::Post([answer = std::move(answer), state, error] {
        answer(state.identifier, state.trackingEnabled, error);
    });
}

void AdvertisingIdentifier::SetIdentifier(const std::string& identifier, bool trackingEnabled) {
    S() = State{identifier, trackingEnabled};
}

void AdvertisingIdentifier::Reset() {
    S() = State{};
}

} // namespace Platform
