/*
 * Picks the no-ads product and decides which old dice skins the shop holds back, using fixed ids
 * and the game settings. Both settings lookups accept a missing manager or missing settings and
 * fall back to a default.
 */
#include "economy/DorixProducts.h"

#include "settings/DorixGameSettingsManager.h"

#include <array>

std::optional<std::string> DorixProducts::GetNoAdsProduct() {
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    // Missing settings count as index 0, so the optional returned here always holds an id.
    return GetNoAdsProductClientID(settings ? settings->noAdsProduct : 0);
}

std::string DorixProducts::GetNoAdsProductClientID(int index) {
    switch (index) {
    case 0:
        return NO_ADS_CLIENT_ID_0;
    case 1:
        return NO_ADS_CLIENT_ID_1;
    default:
        return NO_ADS_CLIENT_ID_2;
    }
}

bool DorixProducts::GetShouldDiceOnlyAppearInShopIfUnlocked(const std::string& clientId) {
    static constexpr std::array<const char*, 12> HIDDEN_UNTIL_OWNED = {
        LEGACY_DICE_NEON_CLIENT_ID,
        LEGACY_DICE_STARS_AND_STRIPES_CLIENT_ID,
        LEGACY_DICE_VALENTINES_CLIENT_ID,
        LEGACY_DICE_POOL_CLIENT_ID,
        LEGACY_DICE_SCIFI_CLIENT_ID,
        LEGACY_DICE_SNOWMAN_CLIENT_ID,
        LEGACY_DICE_CHRISTMAS_PRESENT_CLIENT_ID,
        LEGACY_DICE_CHRISTMAS_TREE_CLIENT_ID,
        LEGACY_DICE_COLOUR_DOT_CLIENT_ID,
        LEGACY_DICE_HALLOWEEN_SPIDER_CLIENT_ID,
        LEGACY_DICE_PIZZA_CLIENT_ID,
        LEGACY_DICE_HALLOWEEN_CLIENT_ID};
    // Compares the text of the ids, so case and spaces must match exactly.
    for (const char* id : HIDDEN_UNTIL_OWNED) {
        if (clientId == id) {
            return true;
        }
    }
    if (clientId == LEGACY_DICE_FB_APP_INVITE_CLIENT_ID) {
        DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
        const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
        // This skin is held back unless the settings are present and the invite is active; missing
        // settings therefore hide it.
        return !(settings && settings->fbAppInviteActive);
    }
    // Ids in neither check, unknown ones included, aren't held back.
    return false;
}
