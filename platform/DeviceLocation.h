#pragma once

#include <string>
#include <vector>

namespace Platform {

// Desktop stand-in for the maker's device-location plugin. The language and country come from the
// desktop locale (read when first asked and after Reset); tests set their own. Every permission
// request is recorded.
class DeviceLocation {
public:
    static std::string GetLanguageCode();
    static std::string GetCountry();
    static int GetNumKeyboards();
    static std::string GetKeyboardLanguage(int index);
    static bool CheckWriteExternalPermission();
    static void RequestWriteExternalStoragePermission(const std::string& title, const std::string& body,
                                                      const std::string& okay);

    struct PermissionRequest {
        std::string title;
        std::string body;
        std::string okay;
    };
    static const std::vector<PermissionRequest>& PermissionRequests();

    // Configuration (tests, command line).
    static void SetLanguageCode(const std::string& tag);
    static void SetCountry(const std::string& country);
    static void SetKeyboards(const std::vector<std::string>& tags);
    static void SetWriteExternalPermission(bool granted);
    static void Reset();
};

} // namespace Platform
