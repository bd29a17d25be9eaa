/*
 * Binds the JSON keys of a cross-promotion ad to its members.
 */
#include "settings/CrossPromotionAd.h"

namespace TarvoObjects {

void CrossPromotionAd::AddMappings() {
    ServerObjectDocument::AddMappings();
    // Two keys differ from their members: actioned_url fills actionUrl, and timer_ms fills timer,
    // which therefore holds milliseconds.
    AddMapping({
        {"location_id", &CrossPromotionAd::locationId},
        {"name", &CrossPromotionAd::name},
        {"ad_index", &CrossPromotionAd::adIndex},
        {"video_url", &CrossPromotionAd::videoUrl},
        {"loop_count", &CrossPromotionAd::loopCount},
        {"status", &CrossPromotionAd::status},
        {"actioned_url", &CrossPromotionAd::actionUrl},
        {"backup_image_url", &CrossPromotionAd::backupImageUrl},
        {"timer_ms", &CrossPromotionAd::timer},
    });
}

} // namespace TarvoObjects
