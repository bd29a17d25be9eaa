#pragma once

#include "settings/DorixGameSettings.h"

namespace DorixServerObjects {

class CompetitionSettingsExtensions {
public:
    static constexpr int DEFAULT_PERSONAL_TARGET = 1000;

    // The target of the first ramp entry whose days remaining are at most those left on joining; the
    // default when none matches or the ramp was never sent.
    static int GetPersonalTarget(const DorixGameSettings::CompetitionSettings& settings,
                                 int daysRamainingOnJoin);

    CompetitionSettingsExtensions() = delete;
};

} // namespace DorixServerObjects
