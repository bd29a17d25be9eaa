/*
 * Packs text or bytes into gzip and Base64 and unpacks them again with libdeflate. The string
 * methods chain the byte-level ones: GZip then ToBase64 on the way out, FromBase64 then GUnzip on
 * the way back, and a failed step ends the chain with nullopt. The Append variants do the actual
 * writing, at the end of a caller's string. Compressors and the decompressor are kept per thread,
 * so calls on different threads do not share them.
 */
#include "core/Compression.h"

#include "core/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <libdeflate.h>
#include <memory>

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each alphabet character to its six-bit value, such as 'A' to 0 and '/' to 63, and every
// other byte, '=' included, to -1. The count of 64 leaves out the string's closing null.
constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> REVERSE = MakeReverse();

// zlib's default level, which libdeflate's level numbers follow.
constexpr int ZLIB_DEFAULT_LEVEL = 6;
// The highest level libdeflate takes; CompressorFor sizes its array by it, so the level can be the
// index.
constexpr int MAX_LEVEL = 12;
// Room tried first for a member whose size the trailer cannot tell (all but the last one).
constexpr std::size_t FIRST_ROOM = 4096;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Making a compressor costs more than packing a small record, so each thread keeps one per level.
libdeflate_compressor* CompressorFor(int level) {
    thread_local std::array<std::unique_ptr<libdeflate_compressor, CompressorDeleter>, MAX_LEVEL + 1>
        t_compressors;
    auto& held = t_compressors[static_cast<std::size_t>(level)];
    // A failed allocation leaves the slot empty, so the next call for this level tries again.
    if (!held)
        held.reset(libdeflate_alloc_compressor(level));
    return held.get();
}

libdeflate_decompressor* Decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> t_decompressor(
        libdeflate_alloc_decompressor());
    return t_decompressor.get();
}

// The size field of the gzip trailer at the end of bytes: the last member's length modulo 2^32.
std::size_t TrailerSize(std::string_view bytes) {
    // The field is little-endian: 00 10 00 00 reads as 4096. The caller makes sure there are at
    // least four bytes.
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[bytes.size() - 4 + i])) << (8 * i);
    return size;
}

} // namespace

std::optional<std::string> Compression::CompressStringGZip(std::string_view inputString, int level) {
    auto gz = GZip(inputString, level);
    if (!gz)
        return std::nullopt;
    return ToBase64(*gz);
}

std::optional<std::string> Compression::DecompressStringGZip(std::string_view compressedString) {
    const auto bytes = FromBase64(compressedString);
    if (!bytes)
        return std::nullopt;
    const auto data = GUnzip(*bytes);
    if (!data)
        return std::nullopt;
    return Core::Utils::Utf8::TextFromBytes(*data);
}

std::optional<std::string> Compression::GZip(std::string_view bytes, int level) {
    std::string out;
    if (!AppendGZip(bytes, out, level))
        return std::nullopt;
    return out;
}

bool Compression::AppendGZip(std::string_view bytes, std::string& out, int level) {
    if (level < 0)
        level = ZLIB_DEFAULT_LEVEL;
    if (level > MAX_LEVEL)
        return false;
    libdeflate_compressor* compressor = CompressorFor(level);
    if (compressor == nullptr)
        return false;
    const std::size_t start = out.size();
    // Grown to the worst case first, then cut to what was written; on failure written is 0, which
    // restores the old length.
    out.resize(start + libdeflate_gzip_compress_bound(compressor, bytes.size()));
    const std::size_t written = libdeflate_gzip_compress(compressor, bytes.data(), bytes.size(),
                                                         out.data() + start, out.size() - start);
    out.resize(start + written);
    return written != 0;
}

std::optional<std::string> Compression::GUnzip(std::string_view bytes, std::size_t limit) {
    // Without this, the loop would not run and empty input would pass as empty data.
    if (bytes.empty())
        return std::nullopt;
    libdeflate_decompressor* decompressor = Decompressor();
    if (decompressor == nullptr)
        return std::nullopt;
    std::string out;
    std::size_t offset = 0;
    // Only the last member's size can be read without inflating; it alone over the limit is enough to
    // refuse. For one member (every stream this writer makes) it is the exact room needed.
    const std::size_t lastSize = bytes.size() >= 4 ? TrailerSize(bytes) : 0;
    if (lastSize > limit)
        return std::nullopt;
    while (offset < bytes.size()) {
        const std::size_t base = out.size();
        // Cannot wrap below zero: room never exceeds allowed, so out never grows past limit.
        const std::size_t allowed = limit - base;
        // With several members lastSize is only a first guess. For members of 10000 and 100 bytes,
        // the first is tried with 100, 4096, 8192 and then 16384 bytes of room, where it fits.
        std::size_t room = std::min(offset == 0 ? lastSize : FIRST_ROOM, allowed);
        while (true) {
            out.resize(base + room);
            std::size_t used = 0;
            std::size_t produced = 0;
            // Each try inflates the member from its start again. Asking for produced lets a member
            // shorter than room succeed.
            const libdeflate_result rc =
                libdeflate_gzip_decompress_ex(decompressor, bytes.data() + offset, bytes.size() - offset,
                                              out.data() + base, room, &used, &produced);
            if (rc == LIBDEFLATE_SUCCESS) {
                out.resize(base + produced);
                offset += used;
                break;
            }
            // More output than room: grow up to the limit, and refuse what needs more.
            if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || room == allowed)
                return std::nullopt;
            // Jumping to allowed once room is past half of it keeps the doubling from
            // overshooting, and lets the last try use exactly what the limit leaves.
            room = room > allowed / 2 ? allowed : std::max<std::size_t>(room * 2, FIRST_ROOM);
            room = std::min(room, allowed);
        }
    }
    return out;
}

std::string Compression::ToBase64(std::string_view bytes) {
    std::string out;
    AppendBase64(bytes, out);
    return out;
}

void Compression::AppendBase64(std::string_view bytes, std::string& out) {
    const std::size_t start = out.size();
    // Four characters for each started group of three bytes: 4 bytes take 8.
    out.resize(start + (bytes.size() + 2) / 3 * 4);
    char* write = out.data() + start;
    std::size_t i = 0;
    const auto at = [&](std::size_t k) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        *write++ = ALPHABET[v >> 18];
        *write++ = ALPHABET[(v >> 12) & 63];
        *write++ = ALPHABET[(v >> 6) & 63];
        *write++ = ALPHABET[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero: the single byte 'M' (0x4D) becomes "TQ==".
        const uint32_t v = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
        *write++ = ALPHABET[v >> 18];
        *write++ = ALPHABET[(v >> 12) & 63];
        *write++ = rest == 2 ? ALPHABET[(v >> 6) & 63] : '=';
        *write++ = '=';
    }
}

std::optional<std::string> Compression::FromBase64(std::string_view text) {
    std::string symbols;
    symbols.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        symbols.push_back(c);
    }
    if (symbols.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // Counts two at most; a further '=' stays among the symbols and fails the table lookup below.
    while (padding < 2 && padding < symbols.size() && symbols[symbols.size() - 1 - padding] == '=')
        ++padding;
    std::string out;
    out.reserve(symbols.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < symbols.size() - padding; ++i) {
        const int8_t v = REVERSE[static_cast<unsigned char>(symbols[i])];
        if (v < 0)
            return std::nullopt;
        bits = bits << 6 | static_cast<uint32_t>(v);
        if (++count == 4) {
            // Four symbols fill 24 bits, and each cast keeps the low eight of the shifted value.
            out.push_back(static_cast<char>(bits >> 16));
            out.push_back(static_cast<char>(bits >> 8));
            out.push_back(static_cast<char>(bits));
            bits = 0;
            count = 0;
        }
    }
    // With padding the last group holds two or three symbols; unused low bits are ignored.
    if (padding == 2) {
        // Two symbols hold 12 bits, one byte and 4 spare: "TQ" gives 1232, and 1232 >> 4 is 77,
        // 'M'.
        out.push_back(static_cast<char>(bits >> 4));
    } else if (padding == 1) {
        out.push_back(static_cast<char>(bits >> 10));
        out.push_back(static_cast<char>(bits >> 2));
    }
    return out;
}
