#pragma once

#include "core/BucketKeyTable.h"
#include "core/DeviceSettings.h"

namespace Core::GDPR {

// Whether the player answered, or turned down, the system's tracking prompt. The desktop offers no
// such prompt, so both answers are false here.
class IDFAManager {
public:
    static constexpr const char* IDFA_HARD_ANSWERED = SaveKeys::Default::IDFA_HARD_ANSWERED;
    static constexpr const char* IDFA_HARD_ACCEPTED = SaveKeys::Default::IDFA_HARD_ACCEPTED;

    IDFAManager();

    bool IsIDFAAnswered() const;
    bool IsIDFARejected() const;
    void SetExistingTrackingEnabled() {}
    void TryShowIDFAPopUp() {}

private:
    Utils::DeviceSettings* m_deviceSettingsManager = nullptr;
};

} // namespace Core::GDPR
