/*
 * Binds the JSON keys of a cross-promotion placement to its members.
 */
#include "settings/CrossPromotionLocationInfo.h"

namespace TarvoObjects {

void CrossPromotionLocationInfo::AddMappings() {
    // The base mappings are registered too, since this override replaces the inherited one.
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"name", &CrossPromotionLocationInfo::name},
        {"mute", &CrossPromotionLocationInfo::mute},
        {"show_ads", &CrossPromotionLocationInfo::showAds},
        {"daily_reset", &CrossPromotionLocationInfo::dailyReset},
        {"custom_settings", &CrossPromotionLocationInfo::customSettings},
    });
}

} // namespace TarvoObjects
