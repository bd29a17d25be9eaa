#pragma once

#include "settings/GameSettings.h"

namespace Tarvo {

// The onboarding level-skip rule; nothing in the game calls it.
class OnboardingLevelSkipExtensions {
public:
    static int GetLevelsToSkip(const TarvoObjects::GameSettings::OnboardingLevelSkipSettings& settings,
                               int levelNumber, int fails);

    OnboardingLevelSkipExtensions() = delete;
};

} // namespace Tarvo
