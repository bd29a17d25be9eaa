/*
 * Maps the postcard's fields on top of the document base's mappings. Some keys differ from the
 * field names: start and end fill periodStart and periodEnd, for example.
 */
#include "settings/PostcardData.h"

namespace TarvoObjects {

void PostcardData::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"name", &PostcardData::name},
        {"start", &PostcardData::periodStart},
        {"end", &PostcardData::periodEnd},
        {"location", &PostcardData::location},
        {"unity_asset_bundle_url", &PostcardData::assetBundleURL},
        {"unity_asset_bundle_version", &PostcardData::assetBundleVersion},
        {"unity_asset_bundle_parameters", &PostcardData::assetBundleParameters},
    });
}

} // namespace TarvoObjects
