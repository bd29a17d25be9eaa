/*
 * Works out how many onboarding levels to skip, giving 0 outside the range from startLevelNumber
 * up to but excluding finishLevelNumber.
 */
#include "settings/OnboardingLevelSkipExtensions.h"

namespace Tarvo {

int OnboardingLevelSkipExtensions::GetLevelsToSkip(
    const TarvoObjects::GameSettings::OnboardingLevelSkipSettings& settings, int levelNumber, int fails) {
    if (levelNumber < settings.startLevelNumber || levelNumber >= settings.finishLevelNumber ||
        !settings.skipSettings) {
        return 0;
    }
    for (const auto& entry : *settings.skipSettings) {
        if (entry && entry->failCount >= fails) {
            // The skip stops one short of the finish: with finish 10, level 7 and skip 5, 12 is
            // too far, so 2 is returned.
            const int skip = entry->levelsToSkip;
            return levelNumber + skip < settings.finishLevelNumber
                       ? skip
                       : settings.finishLevelNumber - levelNumber - 1;
        }
    }
    return 0;
}

} // namespace Tarvo
