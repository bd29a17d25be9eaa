/*
 * Holds the device's language, country, keyboards, storage permission and permission requests in
 * one shared State. The State is filled from the desktop locale on first use; the setters then
 * replace single fields, and the getters return what is held. Changes to the locale are not
 * followed until Reset builds a new State.
 */
#include "platform/DeviceLocation.h"

#include "engine/Locale.h"

namespace Platform {
namespace {

constexpr const char* FALLBACK_TAG = "en-GB";

// The phone reports its own language and region; the desktop's stand for them (LC_ALL, LC_MESSAGES,
// LANG), with British English when none names a language.
std::string DesktopTag() {
    const std::string tag = Engine::Locale::LanguageTag();
    return tag.empty() ? FALLBACK_TAG : tag;
}

std::string DesktopCountry() {
    // The fallback tag counts here too, and a tag in which no region is found ends as GB.
    const std::string region = Engine::Locale::RegionOfTag(DesktopTag());
    return region.empty() ? "GB" : region;
}

struct State {
    std::string languageCode = DesktopTag();
    std::string country = DesktopCountry();
    std::vector<std::string> keyboards{"en_GB"};
    // A desktop has no external-storage permission to grant.
    bool writeExternal = false;
    std::vector<DeviceLocation::PermissionRequest> requests;
};

State& S() {
    static State s;
    return s;
}

} // namespace

std::string DeviceLocation::GetLanguageCode() {
    return S().languageCode;
}
std::string DeviceLocation::GetCountry() {
    return S().country;
}
int DeviceLocation::GetNumKeyboards() {
    return static_cast<int>(S().keyboards.size());
}

std::string DeviceLocation::GetKeyboardLanguage(int index) {
    if (index < 0 || index >= GetNumKeyboards()) {
        // Asking past the end, or with no keyboards set, gives an empty string.
        return {};
    }
    return S().keyboards[static_cast<size_t>(index)];
}

bool DeviceLocation::CheckWriteExternalPermission() {
    return S().writeExternal;
}

void DeviceLocation::RequestWriteExternalStoragePermission(const std::string& title, const std::string& body,
                                                           const std::string& okay) {
    // Only noted: the answer of CheckWriteExternalPermission changes through
    // SetWriteExternalPermission or Reset.
    S().requests.push_back({title, body, okay});
}

const std::vector<DeviceLocation::PermissionRequest>& DeviceLocation::PermissionRequests() {
    // A reference to the live list, which later requests extend and Reset empties.
    return S().requests;
}

void DeviceLocation::SetLanguageCode(const std::string& tag) {
    S().languageCode = tag;
}
void DeviceLocation::SetCountry(const std::string& country) {
    S().country = country;
}
void DeviceLocation::SetKeyboards(const std::vector<std::string>& tags) {
    S().keyboards = tags;
}
void DeviceLocation::SetWriteExternalPermission(bool granted) {
    S().writeExternal = granted;
}
void DeviceLocation::Reset() {
    S() = State{};
}

} // namespace Platform
