#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Core::Utils {

// Conversions between our UTF-8 strings and the code units and bytes that exact text rules are stated in.
// Every decoder reads an ill-formed sequence as U+FFFD, one per maximal ill-formed subpart, so a text
// from outside never stops a conversion.
class Utf8 {
public:
    static constexpr char32_t REPLACEMENT = 0xFFFD;

    static std::u32string Decode(std::string_view text);
    static void Append(std::string& out, char32_t codePoint);
    static std::string Encode(std::u32string_view codePoints);

    static std::u16string ToUtf16(std::string_view text);
    // An unpaired surrogate becomes U+FFFD.
    static std::string FromUtf16(std::u16string_view units);
    static std::size_t Utf16Length(std::string_view text);
    // UTF-16 units in the first byteOffset bytes of text (an offset inside a character counts it).
    static std::size_t Utf16Index(std::string_view text, std::size_t byteOffset);

    // Bytes read as text: a byte-order mark selects UTF-8, UTF-16 or UTF-32 (either byte order) and is
    // dropped; without one the bytes are UTF-8. The result is well-formed UTF-8.
    static std::string TextFromBytes(std::string_view bytes);

    // The text as 7-bit ASCII bytes: every character outside ASCII becomes "?".
    static std::string ToASCII(std::string_view text);
};

} // namespace Core::Utils
