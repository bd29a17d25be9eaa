#include "core/DeviceSettings.h"

#include "platform/DeviceLocation.h"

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
    if (tag.find(CHINESE) != std::string::npos) {
        return tag.find(TRADITIONAL) != std::string::npos ? TRADITIONAL_CHINESE : SIMPLIFIED_CHINESE;
    }
    const size_t dash = tag.find('-');
    if (dash == std::string::npos) {
        return tag;
    }
    const size_t next = tag.find('-', dash + 1);
    return tag.substr(0, dash) + "_" +
           tag.substr(dash + 1, next == std::string::npos ? std::string::npos : next - dash - 1);
}

std::string AndroidDeviceSettings::GetLanguageCode() {
    return LanguageCodeFromTag(Platform::DeviceLocation::GetLanguageCode());
}

void AndroidDeviceSettings::RequestProductLocale(const std::string&) {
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
