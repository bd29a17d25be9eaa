#pragma once

#include <functional>
#include <string>

namespace Platform {

// Desktop stand-in for the crash reporter's SDK: nothing is collected or sent. The dependency check
// answers later through the main-thread queue, never inside the call, with "available" unless a
// test scripts another status.
class CrashReporter {
public:
    enum class DependencyStatus {
        AVAILABLE,
        UNAVAILABLE_DISABLED,
        UNAVAILABLE_INVALID,
        UNAVAILABLE_MISSING,
        UNAVAILABLE_PERMISSION,
        UNAVAILABLE_UPDATING,
        UNAVAILABLE_UPDATE_REQUIRED,
        UNAVAILABLE_OTHER,
    };
    using CheckCallback = std::function<void(DependencyStatus)>;

    static void CheckAndFixDependenciesAsync(CheckCallback done);
    // Obtaining the default application instance is what initialises the SDK.
    static void DefaultInstance();
    static bool IsInitialized();
    static std::string StatusName(DependencyStatus status);

    static void SetDependencyStatus(DependencyStatus status);
    static void Reset();
};

} // namespace Platform
