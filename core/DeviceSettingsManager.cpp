/*
 * Creates the Android settings object and routes two named engine messages: a fetched product
 * locale goes out as the country code event, and an IDFA reply goes to the settings object.
 */
#include "core/DeviceSettingsManager.h"

#include "engine/Messages.h"

namespace Core::Utils {

void DeviceSettingsManager::Init() {
    m_settings = std::make_unique<AndroidDeviceSettings>();
}

void DeviceSettingsManager::OnCreated() {
    SingletonBehaviour::OnCreated();
    // Keeps an object already on its way out from registering handlers that capture this.
    if (IsBeingDestroyed() || IsDestroyed()) {
        return;
    }
    Engine::Messages::Register(this, "_OnProductLocaleFetched",
                               [this](const std::string& code) { _OnProductLocaleFetched(code); });
    Engine::Messages::Register(this, "_OnIDFAReceived",
                               [this](const std::string& result) { _OnIDFAReceived(result); });
}

void DeviceSettingsManager::_OnProductLocaleFetched(const std::string& countryCode) {
    DeviceSettings::SendRecievedCountryCodeEvent(countryCode);
}

void DeviceSettingsManager::_OnIDFAReceived(const std::string& result) {
    // Null until Init has run; a reply before that is dropped.
    if (m_settings) {
        m_settings->HandleIDFAResponseReceived(result);
    }
}

} // namespace Core::Utils
