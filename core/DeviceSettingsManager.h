#pragma once

#include "core/DeviceSettings.h"
#include "core/SingletonBehaviour.h"

#include <memory>
#include <string>

namespace Core::Utils {

// Owns the one device-settings object for the run.
class DeviceSettingsManager : public SingletonBehaviour<DeviceSettingsManager> {
public:
    DeviceSettings* Settings() const { return m_settings.get(); }

    // Native entry points, reached by message to this object's name.
    void _OnProductLocaleFetched(const std::string& countryCode);
    void _OnIDFAReceived(const std::string& result);

protected:
    void Init() override;
    void OnCreated() override;

private:
    std::unique_ptr<DeviceSettings> m_settings;
};

} // namespace Core::Utils
