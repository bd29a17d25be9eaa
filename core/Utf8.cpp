/*
 * Converts between UTF-8, UTF-16, UTF-32, ASCII and raw bytes. UTF-8 input is read through Next
 * and UTF-8 output is written through Append, so ill-formed input is replaced in the same way
 * everywhere. TextFromBytes picks the decoder from the byte-order mark.
 */
#include "core/Utf8.h"

#include "backend/JsonValue.h"

#include <cstdint>

namespace Core::Utils {
namespace {

// Reads one code point at text[pos], advancing pos; an ill-formed subpart gives REPLACEMENT. The value
// tree's decoder is the one UTF-8 reader of the game.
char32_t Next(std::string_view text, std::size_t& pos) {
    // Callers keep pos below the text's size and rely on the read to move it on, which is what
    // ends their loops.
    const char* p = text.data() + pos;
    const char32_t cp = JsonValue::ReadCodePoint(p, text.data() + text.size());
    pos = static_cast<std::size_t>(p - text.data());
    return cp;
}

// Code points go up to 0x10FFFF without the surrogates 0xD800 to 0xDFFF, which only have a meaning
// in pairs in UTF-16.
bool IsScalar(char32_t cp) {
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            // Big-endian puts the first byte at the top: 00 01 F6 00 gives 0x1F600. Little-endian
            // reads the same value from 00 F6 01 00.
            v |= static_cast<uint32_t>(b) << (bigEndian ? 8 * (3 - k) : 8 * k);
        }
        Utf8::Append(out, IsScalar(v) ? v : Utf8::REPLACEMENT);
    }
    // One to three bytes left over cannot form a unit and together give one REPLACEMENT.
    if (i < bytes.size())
        Utf8::Append(out, Utf8::REPLACEMENT);
    return out;
}

// The units are gathered first and converted together, because a surrogate pair spans two of them.
// An odd last byte gives one REPLACEMENT.
std::string FromUtf16Bytes(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    std::size_t i = 0;
    for (; i + 2 <= bytes.size(); i += 2) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
    }
    std::string out = Utf8::FromUtf16(units);
    if (i < bytes.size())
        Utf8::Append(out, Utf8::REPLACEMENT);
    return out;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    // substr stops at the end of the input, so bytes shorter than the prefix just compare unequal.
    return bytes.substr(0, prefix.size()) == prefix;
}

} // namespace

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room for the result.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        out.push_back(Next(text, pos));
    return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
    // A surrogate or a value above 0x10FFFF is replaced here, which keeps the output well-formed
    // whatever the caller passes.
    JsonValue::AppendUtf8(out, IsScalar(cp) ? cp : REPLACEMENT);
}

std::string Utf8::Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints)
        Append(out, cp);
    return out;
}

std::u16string Utf8::ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = Next(text, pos);
        // Code points from 0x10000 need two units, each carrying ten bits of the value less
        // 0x10000. For 0x1F600 that is 0xF600: the upper bits 0x3D give 0xD83D and the lower bits
        // 0x200 give 0xDE00.
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf8::FromUtf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A high surrogate counts only with a low one right behind it. 0xD83D and 0xDE00 give
        // 0x10000 + 0xF400 + 0x200 = 0x1F600, and the extra step of i skips the second unit.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            Append(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            Append(out, u); // a lone surrogate is not a scalar and comes out as REPLACEMENT
        }
    }
    return out;
}

std::size_t Utf8::Utf16Length(std::string_view text) {
    return Utf16Index(text, text.size());
}

std::size_t Utf8::Utf16Index(std::string_view text, std::size_t byteOffset) {
    std::size_t units = 0;
    // The test looks at where a character begins. For "a" followed by a four-byte character,
    // offset 1 gives 1 and offsets 2 to 5 give 3. An offset past the end counts the whole text.
    for (std::size_t pos = 0; pos < text.size() && pos < byteOffset;)
        units += Next(text, pos) >= 0x10000 ? 2 : 1;
    return units;
}

std::string Utf8::TextFromBytes(std::string_view bytes) {
    using namespace std::string_view_literals;
    // Decoding and encoding again replaces the ill-formed parts that a plain copy would keep.
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv))
        return Encode(Decode(bytes.substr(3)));
    // This mark begins with the UTF-16 little-endian one, so it has to be tested first. The sv
    // literals keep the zero bytes, at which a plain C string would end.
    if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv))
        return FromUtf32(bytes.substr(4), false);
    if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv))
        return FromUtf32(bytes.substr(4), true);
    if (StartsWith(bytes, "\xFF\xFE"sv))
        return FromUtf16Bytes(bytes.substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF"sv))
        return FromUtf16Bytes(bytes.substr(2), true);
    return Encode(Decode(bytes));
}

std::string Utf8::ToASCII(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = Next(text, pos);
        // One "?" stands for a whole code point, not for each of its bytes.
        out.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
    }
    return out;
}

} // namespace Core::Utils
