#include "monetisation/CrashReporterStartup.h"

#include "engine/Log.h"
#include "platform/CrashReporter.h"

namespace Core::Analytics {

void CrashReporterStartup::OnStarted() {
    BaseBehaviour::OnStarted();
    // The answer needs nothing of this object, which may be gone with its scene by then.
    using Platform::CrashReporter;
    CrashReporter::CheckAndFixDependenciesAsync([](CrashReporter::DependencyStatus status) {
        if (status == CrashReporter::DependencyStatus::AVAILABLE) {
            CrashReporter::DefaultInstance();
            return;
        }
        Engine::Log::Error("Could not resolve all crash reporter dependencies: " +
                           CrashReporter::StatusName(status));
    });
}

} // namespace Core::Analytics
