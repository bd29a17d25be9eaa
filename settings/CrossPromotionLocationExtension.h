#pragma once

#include "settings/CrossPromotionLocationInfo.h"

#include <string_view>

namespace TarvoObjects {

class CrossPromotionLocationExtension {
public:
    // The placement's custom setting as an int; the fallback when the table, the key or a whole
    // number that fits an int is missing.
    static int GetIntParam(const CrossPromotionLocationInfo& config, std::string_view param,
                           int fallbackValue);

    CrossPromotionLocationExtension() = delete;
};

} // namespace TarvoObjects
