/*
 * Binds the replay recording keys of the settings to their fields; each key is spelled exactly
 * like its field, and a new field needs its own entry here.
 */
#include "settings/EveryplaySettings.h"

namespace DorixServerObjects {

void EveryplaySettings::AddMappings() {
    AddMapping({
        {"enabled", &EveryplaySettings::enabled},
        {"removeReplayButtonTime", &EveryplaySettings::removeReplayButtonTime},
        {"videoFinishAdditionalTime", &EveryplaySettings::videoFinishAdditionalTime},
        {"memoryThresholdForIOSEnable", &EveryplaySettings::memoryThresholdForIOSEnable},
        {"memoryThresholdForAndroidEnable", &EveryplaySettings::memoryThresholdForAndroidEnable},
    });
}

} // namespace DorixServerObjects
