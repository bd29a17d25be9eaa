#pragma once

#include "economy/Products.h"

#include <string>

// The game's product ids: the no-ads products and the dice skins of old saves.
class DorixProducts : public Products {
public:
    static constexpr const char* NO_ADS_CLIENT_ID_0 = "dorix_no_ads";
    static constexpr const char* NO_ADS_CLIENT_ID_1 = "dorix_no_ads_1";
    static constexpr const char* NO_ADS_CLIENT_ID_2 = "dorix_no_ads_2";
    static constexpr const char* DICE_DEFAULT_PRODUCT_CODE = "dorix_dice_default";

    static constexpr const char* LEGACY_DICE_NEON_CLIENT_ID = "Dice Skin 0 Neon";
    static constexpr const char* LEGACY_DICE_CHRISTMAS_PRESENT_CLIENT_ID = "Dice Skin 16 Christmas Present";
    static constexpr const char* LEGACY_DICE_COLOUR_DOT_CLIENT_ID = "Dice Skin 0 Colour Dot";
    static constexpr const char* LEGACY_DICE_PIZZA_CLIENT_ID = "Dice Skin 0 Pizza";
    static constexpr const char* LEGACY_DICE_HALLOWEEN_SPIDER_CLIENT_ID = "Dice Skin 14 HalloweenSpider";
    static constexpr const char* LEGACY_DICE_CHRISTMAS_TREE_CLIENT_ID = "Dice Skin 15 Christmas Tree";
    static constexpr const char* LEGACY_DICE_SCIFI_CLIENT_ID = "Dice Skin 0 Scifi";
    static constexpr const char* LEGACY_DICE_POOL_CLIENT_ID = "Dice Skin 0 Pool";
    static constexpr const char* LEGACY_DICE_STARS_AND_STRIPES_CLIENT_ID = "Dice Skin 3 Stars and Stripes";
    static constexpr const char* LEGACY_DICE_SNOWMAN_CLIENT_ID = "Dice Skin 17 Snowman";
    static constexpr const char* LEGACY_DICE_HALLOWEEN_CLIENT_ID = "Dice Skin 13 Halloween";
    static constexpr const char* LEGACY_DICE_VALENTINES_CLIENT_ID = "Dice Skin 0 Valentines";
    static constexpr const char* LEGACY_DICE_FB_APP_INVITE_CLIENT_ID = "Dice Skin 0 White Dot";
    static constexpr const char* LEGACY_DICE_NUMERICAL_CLIENT_ID = "Dice Skin 7 Numerical";

    // The client id the setting "noAdsProduct" names.
    std::optional<std::string> GetNoAdsProduct() override;

    // Any index past the table, negative ones too, names the last no-ads product.
    static std::string GetNoAdsProductClientID(int index);
    // The old skins the shop hides until the player owns them.
    static bool GetShouldDiceOnlyAppearInShopIfUnlocked(const std::string& clientId);
};
