/*
 * Answers the dependency check from a status kept for the process and remembers whether the
 * default instance was obtained. A check only reads the status; it neither repairs anything nor
 * sets the initialized flag, which DefaultInstance alone does.
 */
#include "platform/CrashReporter.h"

#include "engine/MainThreadQueue.h"

namespace Platform {

namespace {
struct State {
    CrashReporter::DependencyStatus status = CrashReporter::DependencyStatus::AVAILABLE;
    bool initialized = false;
};
State& S() {
    static State state;
    return state;
}
} // namespace

void CrashReporter::CheckAndFixDependenciesAsync(CheckCallback done) {
    if (!done) {
        return;
    }
    // Taken at the time of the call: a SetDependencyStatus before the queue runs does not alter
    // this answer.
    const DependencyStatus status = S().status;
    Engine::MainThreadQueue::Post([done = std::move(done), status] { done(status); });
}

void CrashReporter::DefaultInstance() {
    S().initialized = true;
}

bool CrashReporter::IsInitialized() {
    return S().initialized;
}

std::string CrashReporter::StatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::AVAILABLE:
        return "Available";
    case DependencyStatus::UNAVAILABLE_DISABLED:
        return "UnavailableDisabled";
    case DependencyStatus::UNAVAILABLE_INVALID:
        return "UnavailableInvalid";
    case DependencyStatus::UNAVAILABLE_MISSING:
        return "UnavailableMissing";
    case DependencyStatus::UNAVAILABLE_PERMISSION:
        return "UnavailablePermission";
    case DependencyStatus::UNAVAILABLE_UPDATING:
        return "UnavailableUpdating";
    case DependencyStatus::UNAVAILABLE_UPDATE_REQUIRED:
        return "UnavailableUpdaterequired";
    case DependencyStatus::UNAVAILABLE_OTHER:
        return "UnavailableOther";
    }
    // Reached only by a value outside the enumeration; with no default case, compilers can warn of
    // a status left out above.
    return "Unknown";
}

void CrashReporter::SetDependencyStatus(DependencyStatus status) {
    S().status = status;
}

void CrashReporter::Reset() {
    S() = State{};
}

} // namespace Platform
