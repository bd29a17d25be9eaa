#pragma once

#include "core/BucketKeyTable.h"

#include <string>

namespace Core::Utils {

// A stable device identifier the back end receives with the user creation and ad impressions.
class VendorId {
public:
    static constexpr const char* VENDOR_ID_KEY = SaveKeys::Device::VENDOR_ID;
    static constexpr const char* PREFIX = "com.ovantis.dorix:";

    static std::string get();

    VendorId() = delete;
};

} // namespace Core::Utils
