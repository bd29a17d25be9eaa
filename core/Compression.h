#pragma once

#include <optional>
#include <string>
#include <string_view>

// Texts packed as Base64 (standard alphabet, "=" padding, no line breaks) of a gzip stream, and back.
// Failures are results, never exceptions: the save buckets fall back to their plain form on them.
class Compression {
public:
    // zlib's levels: 1 is fastest, 9 smallest, -1 its default.
    static constexpr int DEFAULT_LEVEL = -1;
    static constexpr int FASTEST_LEVEL = 1;

    // nullopt only when the compressor itself fails.
    static std::optional<std::string> CompressStringGZip(std::string_view inputString,
                                                         int level = DEFAULT_LEVEL);
    // nullopt when the text is not Base64 or its bytes are not complete gzip data.
    static std::optional<std::string> DecompressStringGZip(std::string_view compressedString);

    // The bytes as one gzip member.
    static std::optional<std::string> GZip(std::string_view bytes, int level = DEFAULT_LEVEL);
    // The data of one or more gzip members that make up all of bytes; nullopt for anything else
    // (no gzip header, a bad checksum, a truncated stream, trailing bytes that are not a member).
    static std::optional<std::string> GUnzip(std::string_view bytes);

    static std::string ToBase64(std::string_view bytes);
    // Blanks (space, tab, CR, LF) are skipped; anything else outside the alphabet, a length that is
    // not a multiple of four, or "=" anywhere but the last one or two places gives nullopt.
    static std::optional<std::string> FromBase64(std::string_view text);
};
