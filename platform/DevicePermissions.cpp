/*
 * Answers permission checks from a list of granted names and logs checks and requests. Each public
 * method holds the one mutex while it touches the shared state; the helper Contains takes no lock,
 * so its callers must hold it. A request can add a grant only when SetGrantOnRequest was switched
 * on before it.
 */
#include "platform/DevicePermissions.h"

#include <algorithm>
#include <mutex>

namespace Platform {
namespace {

struct PermissionState {
    std::mutex mutex;
    std::vector<std::string> granted;
    std::vector<std::string> requested;
    std::vector<std::string> checked;
    bool grantOnRequest = false;
};

PermissionState& State() {
    static PermissionState s;
    return s;
}

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

bool DevicePermissions::HasPermission(std::string_view name) {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    // Noted whatever the answer, and repeated checks are kept, so the list shows their number and
    // order.
    s.checked.emplace_back(name);
    return Contains(s.granted, name);
}

void DevicePermissions::RequestPermission(std::string_view name) {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    s.requested.emplace_back(name);
    // The granted list holds each name at most once.
    if (s.grantOnRequest && !Contains(s.granted, name)) {
        s.granted.emplace_back(name);
    }
}

void DevicePermissions::SetGrantOnRequest(bool grant) {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    s.grantOnRequest = grant;
}

void DevicePermissions::Grant(std::string_view name) {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    if (!Contains(s.granted, name)) {
        s.granted.emplace_back(name);
    }
}

void DevicePermissions::Revoke(std::string_view name) {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase(s.granted, name);
}

std::vector<std::string> DevicePermissions::RequestedPermissions() {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    // Copied under the lock, so the caller's list does not change with later requests.
    return s.requested;
}

std::vector<std::string> DevicePermissions::CheckedPermissions() {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    return s.checked;
}

void DevicePermissions::Reset() {
    PermissionState& s = State();
    std::lock_guard lock(s.mutex);
    // Cleared field by field, since the mutex makes the struct unassignable.
    s.granted.clear();
    s.requested.clear();
    s.checked.clear();
    s.grantOnRequest = false;
}

} // namespace Platform
