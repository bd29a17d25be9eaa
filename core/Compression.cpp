#include "core/Compression.h"

#include "core/Utf8.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <zlib.h>

namespace {

constexpr int GZIP_WINDOW_BITS = 15 + 16; // 32 KiB window with gzip framing
constexpr std::size_t CHUNK = 64 * 1024;
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> REVERSE = MakeReverse();

uInt ChunkOf(std::size_t remaining) {
    return static_cast<uInt>(std::min<std::size_t>(remaining, UINT_MAX));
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
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, GZIP_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::string out;
    out.reserve(bytes.size() / 2 + 32);
    std::array<unsigned char, CHUNK> buffer;
    std::size_t offset = 0;
    int rc = Z_OK;
    do {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
        zs.avail_in = ChunkOf(bytes.size() - offset);
        const uInt given = zs.avail_in;
        const int flush = offset + given == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = buffer.data();
            zs.avail_out = static_cast<uInt>(buffer.size());
            rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR) {
                deflateEnd(&zs);
                return std::nullopt;
            }
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - zs.avail_out);
        } while (zs.avail_out == 0);
        offset += given - zs.avail_in;
    } while (rc != Z_STREAM_END);
    deflateEnd(&zs);
    return out;
}

std::optional<std::string> Compression::GUnzip(std::string_view bytes) {
    if (bytes.empty())
        return std::nullopt;
    z_stream zs{};
    if (inflateInit2(&zs, GZIP_WINDOW_BITS) != Z_OK)
        return std::nullopt;
    std::string out;
    std::array<unsigned char, CHUNK> buffer;
    std::size_t offset = 0;
    bool ok = false;
    while (true) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
        zs.avail_in = ChunkOf(bytes.size() - offset);
        const uInt given = zs.avail_in;
        zs.next_out = buffer.data();
        zs.avail_out = static_cast<uInt>(buffer.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - zs.avail_out);
        offset += given - zs.avail_in;
        if (rc == Z_STREAM_END) {
            if (offset == bytes.size()) {
                ok = true;
                break;
            }
            // Another member follows.
            if (inflateReset(&zs) != Z_OK)
                break;
            continue;
        }
        // With fresh room for output, Z_BUF_ERROR means the input ended inside the stream; any other
        // code is a bad header, bad data or a bad checksum.
        if (rc != Z_OK)
            break;
    }
    inflateEnd(&zs);
    if (!ok)
        return std::nullopt;
    return out;
}

std::string Compression::ToBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out.push_back(ALPHABET[v >> 18]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(ALPHABET[(v >> 6) & 63]);
        out.push_back(ALPHABET[v & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const uint32_t v = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
        out.push_back(ALPHABET[v >> 18]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(rest == 2 ? ALPHABET[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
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
            out.push_back(static_cast<char>(bits >> 16));
            out.push_back(static_cast<char>(bits >> 8));
            out.push_back(static_cast<char>(bits));
            bits = 0;
            count = 0;
        }
    }
    // With padding the last group holds two or three symbols; unused low bits are ignored.
    if (padding == 2) {
        out.push_back(static_cast<char>(bits >> 4));
    } else if (padding == 1) {
        out.push_back(static_cast<char>(bits >> 10));
        out.push_back(static_cast<char>(bits >> 2));
    }
    return out;
}
