#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Texts packed as Base64 (standard alphabet, "=" padding, no line breaks) of a gzip stream, and back.
// Failures are results, never exceptions: the save buckets fall back to their plain form on them.
class Compression {
public:
    // zlib's level numbers: 1 is fastest, 9 small (up to 12 is smaller still), -1 the default (6).
    static constexpr int DEFAULT_LEVEL = -1;
    static constexpr int FASTEST_LEVEL = 1;
    // Far above any save record or cache file the game writes.
    static constexpr std::size_t DEFAULT_GUNZIP_LIMIT = 64u * 1024u * 1024u;

    // nullopt only when the compressor itself fails.
    static std::optional<std::string> CompressStringGZip(std::string_view inputString,
                                                         int level = DEFAULT_LEVEL);
    // nullopt when the text is not Base64 or its bytes are not complete gzip data.
    static std::optional<std::string> DecompressStringGZip(std::string_view compressedString);

    // The bytes as one gzip member.
    static std::optional<std::string> GZip(std::string_view bytes, int level = DEFAULT_LEVEL);
    // The same member appended to out; false (out unchanged in content) when the compressor fails.
    static bool AppendGZip(std::string_view bytes, std::string& out, int level = DEFAULT_LEVEL);
    // The data of one or more gzip members that make up all of bytes; nullopt for anything else
    // (no gzip header, a bad checksum, a truncated stream, trailing bytes that are not a member), and
    // for data longer than limit bytes, which is refused without inflating more than limit of it.
    static std::optional<std::string> GUnzip(std::string_view bytes,
                                             std::size_t limit = DEFAULT_GUNZIP_LIMIT);

    static std::string ToBase64(std::string_view bytes);
    static void AppendBase64(std::string_view bytes, std::string& out);
    // Blanks (space, tab, CR, LF) are skipped; anything else outside the alphabet, a length that is
    // not a multiple of four, or "=" anywhere but the last one or two places gives nullopt.
    static std::optional<std::string> FromBase64(std::string_view text);
};
