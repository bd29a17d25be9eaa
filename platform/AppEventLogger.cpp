/*
 * Passes each logged event to the one installed observer and drops it when there is none; the
 * initialized flag is only reported and does not hold events back.
 */
#include "platform/AppEventLogger.h"

namespace Platform {

namespace {
struct State {
    AppEventLogger::Observer observer;
    bool initialized = true;
};
State& S() {
    static State state;
    return state;
}
} // namespace

bool AppEventLogger::IsInitialized() {
    return S().initialized;
}

void AppEventLogger::LogAppEvent(const std::string& name) {
    if (S().observer) {
        S().observer(name, std::nullopt);
    }
}

void AppEventLogger::LogAppEvent(const std::string& name, const Parameters& parameters) {
    if (S().observer) {
        // An empty list still arrives as present, unlike the overload without parameters.
        S().observer(name, parameters);
    }
}

void AppEventLogger::ActivateApp() {}

AppEventLogger::Observer AppEventLogger::SetObserver(Observer observer) {
    Observer previous = std::move(S().observer);
    S().observer = std::move(observer);
    return previous;
}

void AppEventLogger::SetInitialized(bool initialized) {
    S().initialized = initialized;
}

} // namespace Platform
