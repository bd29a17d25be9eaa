#pragma once

#include "settings/GameSettings.h"

namespace TestSupport {

// The game's cosmetic world without a back end, shared by the experience tests and the picture
// tool's scenes: one catalogue and one ladder of levels, built the same way for both.
class CosmeticCatalogue {
public:
    // Every shipped cosmetic item handed to the market as the back end would: each in its own
    // category ("dice", "board"), all of one rarity.
    static void Serve();
    // Levels 1 to count of 200 XP each, whose gifts are dice or boards half and half.
    static void SetLevelsOf200(TarvoObjects::GameSettings::XPSystemSettings& xp, int count);

    CosmeticCatalogue() = delete;
};

} // namespace TestSupport
