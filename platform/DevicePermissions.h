#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The desktop answer of the phone's runtime-permission service. Nothing is granted unless a test or
// the configuration says so, and every check and request is recorded in order.
class DevicePermissions {
public:
    static constexpr const char* WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";

    static bool HasPermission(std::string_view name);
    // Records the request; grants it only while grant-on-request is on.
    static void RequestPermission(std::string_view name);

    static void SetGrantOnRequest(bool grant);
    static void Grant(std::string_view name);
    static void Revoke(std::string_view name);

    static std::vector<std::string> RequestedPermissions();
    static std::vector<std::string> CheckedPermissions();
    // Nothing granted, nothing recorded, grant-on-request off.
    static void Reset();
};

} // namespace Platform
