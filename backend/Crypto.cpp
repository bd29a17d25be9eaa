/*
 * Signs a message with HMAC-SHA256 and returns the digest as Base64 text, or an empty string when
 * OpenSSL reports a failure.
 */
#include "backend/Crypto.h"

#include "core/Compression.h"
#include "core/Utf8.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace Core::Utils {

std::string Crypto::GetHMAC(std::string_view key, std::string_view message) {
    const std::string keyBytes = Utf8::ToASCII(key);
    const std::string messageBytes = Utf8::ToASCII(message);
    // An empty std::string still gives a valid pointer, which an empty key needs.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), keyBytes.c_str(), static_cast<int>(keyBytes.size()),
             reinterpret_cast<const unsigned char*>(messageBytes.data()), messageBytes.size(), digest,
             &length) == nullptr)
        return {};
    // The buffer has room for OpenSSL's largest digest, so only the length HMAC wrote back, 32
    // bytes here, is encoded.
    return Compression::ToBase64(std::string_view(reinterpret_cast<const char*>(digest), length));
}

} // namespace Core::Utils
