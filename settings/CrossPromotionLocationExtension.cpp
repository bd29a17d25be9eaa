/*
 * Reads integer settings of a placement, with a caller-supplied fallback.
 */
#include "settings/CrossPromotionLocationExtension.h"

namespace TarvoObjects {

int CrossPromotionLocationExtension::GetIntParam(const CrossPromotionLocationInfo& config,
                                                 std::string_view param, int fallbackValue) {
    if (!config.customSettings) {
        return fallbackValue;
    }
    const JsonValue* value = config.customSettings->Find(param);
    // A value of another type, such as the string "5", gives the fallback and is not converted.
    if (value == nullptr || !value->IsInt()) {
        return fallbackValue;
    }
    return value->AsInt();
}

} // namespace TarvoObjects
