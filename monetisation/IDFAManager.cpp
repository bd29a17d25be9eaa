/*
 * Reads the stored answer to the tracking prompt and counts it only when the device settings exist
 * and report the prompt as available.
 */
#include "monetisation/IDFAManager.h"

#include "core/DeviceSettingsManager.h"
#include "core/SaveDataManager.h"

namespace Core::GDPR {

using Save = Utils::SaveDataManager;

IDFAManager::IDFAManager() {
    if (Utils::DeviceSettingsManager* manager = Utils::DeviceSettingsManager::Instance()) {
        m_deviceSettingsManager = manager->Settings();
    }
}

bool IDFAManager::IsIDFAAnswered() const {
    return m_deviceSettingsManager != nullptr && m_deviceSettingsManager->IsHardIDFAAvailable() &&
           Save::GetBool(IDFA_HARD_ANSWERED, false);
}

// An answer stored without an accepted value is not a rejection, because the default is true.
bool IDFAManager::IsIDFARejected() const {
    return IsIDFAAnswered() && !Save::GetBool(IDFA_HARD_ACCEPTED, true);
}

} // namespace Core::GDPR
