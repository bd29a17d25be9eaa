/*
 * Tags an object with a content-type string that starts as DEFAULT and can be set directly, since
 * the field is public.
 */
#pragma once

#include "core/BaseBehaviour.h"

#include <string>

namespace Core::AssetDownload {

// The content-type tag of a downloadable object.
class DownloadedAsset : public Utils::BaseBehaviour {
public:
    static constexpr const char* DEFAULT_ASSET_TYPE_ID = "DEFAULT";

    const std::string& assetType() const { return m_assetTypeID; }
    // Exact, case-sensitive match.
    bool IsAssetType(const std::string& type) const { return m_assetTypeID == type; }

    std::string m_assetTypeID = DEFAULT_ASSET_TYPE_ID;
};

} // namespace Core::AssetDownload
