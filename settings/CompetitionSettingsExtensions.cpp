/*
 * Chooses a personal target from the ramp by days left on joining.
 */
#include "settings/CompetitionSettingsExtensions.h"

namespace DorixServerObjects {

int CompetitionSettingsExtensions::GetPersonalTarget(const DorixGameSettings::CompetitionSettings& settings,
                                                     int daysRamainingOnJoin) {
    if (!settings.personalRampSettings) {
        return DEFAULT_PERSONAL_TARGET;
    }
    // List order decides: with entries for 20, 10 and 0 days, joining at 12 takes the 10 entry.
    for (const auto& entry : *settings.personalRampSettings) {
        if (entry && entry->daysRemaining <= daysRamainingOnJoin) {
            return entry->dorixRequired;
        }
    }
    return DEFAULT_PERSONAL_TARGET;
}

} // namespace DorixServerObjects
