#pragma once

#include <string>

namespace Core::Utils {

// The build version and version comparison.
class Application {
public:
    static constexpr const char* VERSION = "1.11.0.5042";

    static std::string GetApplicationVersion();
    // The first part always, then up to depth parts in all; missing parts are padded with ".0".
    static std::string GetApplicationVersion(int depth);
    // True when version is older than versionToCompare.
    static bool PrecedesVersion(const std::string& version, const std::string& versionToCompare);
};

} // namespace Core::Utils
