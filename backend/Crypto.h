#pragma once

#include <string>
#include <string_view>

namespace Core::Utils {

// The signing function of the back-end client.
class Crypto {
public:
    // Base64 of HMAC-SHA256 of the message under the key, both taken as 7-bit ASCII (every other
    // character as "?"): 44 characters ending in "=".
    static std::string GetHMAC(std::string_view key, std::string_view message);
};

} // namespace Core::Utils
