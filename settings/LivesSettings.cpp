/*
 * Pairs string keys with the fields of the lives settings and of the life pack records nested in
 * them. Each class lists its own keys, so a pack's contents are mapped by the pack's override, not
 * by the outer table.
 */
#include "settings/LivesSettings.h"

namespace DorixServerObjects {

void LivesSettings::AddMappings() {
    AddMapping({
        {"enabled", &LivesSettings::enabled},
        {"lifePack1", &LivesSettings::lifePack1},
        {"lifePack2", &LivesSettings::lifePack2},
        {"lifePack3", &LivesSettings::lifePack3},
        {"replenishTime", &LivesSettings::replenishTime},
        {"maxReplenishLives", &LivesSettings::maxReplenishLives},
        {"startingLives", &LivesSettings::startingLives},
        {"difficultyMultiplierL", &LivesSettings::difficultyMultiplierL},
        {"difficultyMultiplierSix", &LivesSettings::difficultyMultiplierSix},
        {"difficultyMultiplierZero", &LivesSettings::difficultyMultiplierZero},
        {"difficultyCap", &LivesSettings::difficultyCap},
        {"videoForLivesEnabled", &LivesSettings::videoForLivesEnabled},
    });
}

// lifePack1, lifePack2 and lifePack3 share this type, so a key added here applies to all three.
void LivesSettings::LifePack::AddMappings() {
    AddMapping({
        {"enabled", &LifePack::enabled},
        {"lives", &LifePack::lives},
    });
}

} // namespace DorixServerObjects
