#pragma once

#include "core/BaseBehaviour.h"

namespace Core::Analytics {

// Starts the crash reporter once its SDK says its dependencies are in place; any other answer is
// logged and the game runs without it.
class CrashReporterStartup : public Utils::BaseBehaviour {
public:
    static constexpr const char* OBJECT_NAME = "CrashReporterStartup";

protected:
    void OnStarted() override;
};

} // namespace Core::Analytics
