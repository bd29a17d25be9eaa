/*
 * Tracks two flags for the process, initialized and started, and reports the SDK calls to the one
 * installed observer. InitSDK and StartSDK set their flag first and then tell the observer, so it
 * already sees the new state. The two flags are independent: StartSDK does not check that InitSDK
 * came before it.
 */
#include "platform/AttributionSdk.h"

#include "engine/MainThreadQueue.h"

namespace Platform {

namespace {
struct State {
    AttributionSdk::Observer observer;
    bool initialized = false;
    bool started = false;
};
State& S() {
    static State state;
    return state;
}
void Tell(AttributionSdk::Operation operation, const std::string& text,
          const std::map<std::string, std::string>& values = {}) {
    if (S().observer) {
        S().observer({operation, text, values});
    }
}
} // namespace

void AttributionSdk::InitSDK(const std::string& devKey, const std::string& appId) {
    (void)appId;
    S().initialized = true;
    Tell(Operation::INIT, devKey);
}

void AttributionSdk::SetCustomerUserId(const std::string& id) {
    Tell(Operation::SET_CUSTOMER_USER_ID, id);
}

void AttributionSdk::StartSDK(StartedCallback started) {
    S().started = true;
    Tell(Operation::START, {});
    // An empty callback is not queued. Otherwise the observer has heard of the start before the
    // callback runs.
    if (started) {
        Engine::MainThreadQueue::Post(std::move(started));
    }
}

void AttributionSdk::StopSDK(bool isSDKStopped) {
    if (isSDKStopped) {
        S().started = false;
    }
    Tell(Operation::STOP, {});
}

void AttributionSdk::SendEvent(const std::string& eventName,
                               const std::map<std::string, std::string>& values) {
    Tell(Operation::IN_APP_EVENT, eventName, values);
}

bool AttributionSdk::IsInitialized() {
    return S().initialized;
}

bool AttributionSdk::IsStarted() {
    return S().started;
}

AttributionSdk::Observer AttributionSdk::SetObserver(Observer observer) {
    Observer previous = std::move(S().observer);
    S().observer = std::move(observer);
    return previous;
}

void AttributionSdk::Reset() {
    // The observer stays installed; only SetObserver replaces it.
    S().initialized = false;
    S().started = false;
}

} // namespace Platform
