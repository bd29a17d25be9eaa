/*
 * Pins the exact text GetHMAC returns for a key and a message, and how it treats characters
 * outside ASCII before hashing.
 */
#include "backend/Crypto.h"

#include <gtest/gtest.h>

namespace {

using Core::Utils::Crypto;

TEST(CryptoTest, HmacSha256InBase64) {
    const struct {
        const char* key;
        const char* message;
        const char* hmac;
    } cases[] = {
        {"key", "The quick brown fox jumps over the lazy dog",
         "97yD9DBThCSxMpjmqm+xQ+9NWaFJRhdZl0edvC0aPNg="},
        {"", "", "thNnmggU2ex3L5XXeMNfxf8Wl8STcVZTxscSFEKSxa0="},
        // Install ids: the epoch milliseconds as key, the seed as message.
        {"1767225600000", "42", "h0i6f8m7jcydCulsGv0iSpcoqI3EEHFwR85rRvC+3/0="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Crypto::GetHMAC(c.key, c.message), c.hmac) << c.key << " / " << c.message;
        // SHA-256 gives 32 bytes, and base64 turns each started group of 3 into 4 characters: 11
        // groups make 44.
        EXPECT_EQ(Crypto::GetHMAC(c.key, c.message).size(), 44u);
    }
}

TEST(CryptoTest, CharactersOutsideAsciiSignAsQuestionMarks) {
    EXPECT_EQ(Crypto::GetHMAC("k\xc3\xa9y", "caf\xc3\xa9"), Crypto::GetHMAC("k?y", "caf?"));
    // Four bytes of UTF-8 form one character and become one question mark, not four.
    EXPECT_EQ(Crypto::GetHMAC("k", "\xf0\x9f\x8e\xb2"), Crypto::GetHMAC("k", "?"));
    EXPECT_NE(Crypto::GetHMAC("k", "a"), Crypto::GetHMAC("k", "b"));
}

} // namespace
