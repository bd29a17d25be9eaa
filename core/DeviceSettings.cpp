/*
 * Answers what the game asks about the device's language, region, keyboards and storage
 * permission. The base class gives fixed British answers, while the Android class passes the
 * questions to the platform's device calls and reshapes the language tags it gets back. Both build
 * the keyboard list once per object and keep it, so a keyboard added later does not show up. A
 * product locale request returns nothing; its answer goes out through the country code event.
 */
#include "core/DeviceSettings.h"

#include "platform/DeviceLocation.h"

#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>

namespace Core::Utils {

const std::vector<DeviceSettings::InstalledKeyboard>& DeviceSettings::GetKeyboards() {
    if (!m_keyboardsBuilt) {
        m_keyboardsBuilt = true;
        m_keyboards.push_back({"en_GB", "English"});
    }
    return m_keyboards;
}

std::string DeviceSettings::GetLanguageCode() {
    return "en_GB";
}

void DeviceSettings::RequestProductLocale(const std::string&) {
    SendRecievedCountryCodeEvent("GB");
}

void DeviceSettings::RequestStoragePermision(const std::string&, const std::string&, const std::string&) {}

std::string AndroidDeviceSettings::LanguageCodeFromTag(const std::string& tag) {
    // Chinese is told apart by script and must be handled before the general split below, which
    // would turn zh-CN into zh_CN instead of zh_Hans.
    if (tag.find(CHINESE) != std::string::npos) {
        return tag.find(TRADITIONAL) != std::string::npos ? TRADITIONAL_CHINESE : SIMPLIFIED_CHINESE;
    }
    const size_t dash = tag.find('-');
    if (dash == std::string::npos) {
        return tag;
    }
    const size_t next = tag.find('-', dash + 1);
    // Keeps the first two parts and drops the rest: in en-US-POSIX the dashes are at 2 and 5, so
    // two characters follow the first dash and the result is en_US.
    return tag.substr(0, dash) + "_" +
           tag.substr(dash + 1, next == std::string::npos ? std::string::npos : next - dash - 1);
}

std::optional<std::string> AndroidDeviceSettings::NativeLanguageName(const std::string& tag) {
    UErrorCode status = U_ZERO_ERROR;
    char localeId[ULOC_FULLNAME_CAPACITY] = {};
    int32_t parsed = 0;
    uloc_forLanguageTag(tag.c_str(), localeId, sizeof localeId, &parsed, &status);
    // ICU can stop at a malformed part without reporting failure, so the parsed length must also
    // cover the whole tag.
    if (U_FAILURE(status) || parsed != static_cast<int32_t>(tag.size())) {
        return std::nullopt;
    }
    char language[ULOC_LANG_CAPACITY] = {};
    uloc_getLanguage(localeId, language, sizeof language, &status);
    if (U_FAILURE(status) || language[0] == '\0') {
        return std::nullopt;
    }
    UChar name[128] = {};
    // Passing the language as both subject and display locale gives its name in itself: fr-CA is
    // first cut to fr, which yields "français". A name too long for the buffer comes back as a
    // failure and gives none.
    const int32_t length = uloc_getDisplayLanguage(language, language, name, 128, &status);
    // ICU falls back to the code itself for a language it does not know.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0) {
        return std::nullopt;
    }
    char utf8[512] = {};
    int32_t utf8Length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(utf8, sizeof utf8, &utf8Length, name, length, &status);
    // A second test for ICU echoing the code, for the case where no warning was set; it needs the
    // UTF-8 form because the code is held in plain chars.
    if (U_FAILURE(status) || std::string_view(utf8, static_cast<size_t>(utf8Length)) == language) {
        return std::nullopt;
    }
    return std::string(utf8, static_cast<size_t>(utf8Length));
}

const std::vector<DeviceSettings::InstalledKeyboard>& AndroidDeviceSettings::GetKeyboards() {
    if (m_keyboardsBuilt) {
        return m_keyboards;
    }
    // Set before the loop and whatever it finds, so a device with no usable keyboard is not asked
    // again on each call.
    m_keyboardsBuilt = true;
    const int count = Platform::DeviceLocation::GetNumKeyboards();
    for (int index = 0; index < count; ++index) {
        std::string tag = Platform::DeviceLocation::GetKeyboardLanguage(index);
        // ICU parses the dashed form here, and that form is also what is stored: en_US is listed
        // with the ID en-US.
        std::replace(tag.begin(), tag.end(), '_', '-');
        if (tag.empty()) {
            continue;
        }
        // A tag that names no culture skips that keyboard only.
        if (std::optional<std::string> name = NativeLanguageName(tag)) {
            m_keyboards.push_back({tag, *name});
        }
    }
    return m_keyboards;
}

const std::string& AndroidDeviceSettings::GetLocationClass() {
    if (m_locationClass.empty()) {
        m_locationClass = "com.ruroriruzuzive.devicesettings.DeviceLocation";
    }
    return m_locationClass;
}

const std::string& AndroidDeviceSettings::GetPermissionsClass() {
    if (m_permissionsClass.empty()) {
        m_permissionsClass = "com.ruroriruzuzive.devicesettings.DevicePermissions";
    }
    return m_permissionsClass;
}

std::string AndroidDeviceSettings::GetLanguageCode() {
    return LanguageCodeFromTag(Platform::DeviceLocation::GetLanguageCode());
}

void AndroidDeviceSettings::RequestProductLocale(const std::string&) {
    // The product ID plays no part; the region reported by the platform is sent as the answer.
    SendRecievedCountryCodeEvent(GetRegion());
}

void AndroidDeviceSettings::RequestStoragePermision(const std::string& title, const std::string& body,
                                                    const std::string& okay) {
    Platform::DeviceLocation::RequestWriteExternalStoragePermission(title, body, okay);
}

bool AndroidDeviceSettings::HasStoragePermission() {
    return Platform::DeviceLocation::CheckWriteExternalPermission();
}

std::string AndroidDeviceSettings::GetRegion() {
    return Platform::DeviceLocation::GetCountry();
}

} // namespace Core::Utils
