/*
 * Converts between 16-bit samples and WAVE bytes, in memory and on disk. Encode builds a complete
 * file image, which Write stores. Both readers rely on ParseHeader, which walks the chunks up to
 * "data": ReadHeader gives it just the start of a file, while ReadSamples gives it everything and
 * then checks that the promised samples are present. Integers go through PutLE and GetLE, so the
 * byte order does not depend on the machine.
 */
#include "engine/audio/WavFile.h"

#include "engine/audio/AudioClip.h"

#include <cstdio>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace Engine {
namespace {

constexpr std::size_t RIFF_HEADER = 12;
constexpr std::size_t CHUNK_HEADER = 8;
// A header with a few extra chunks before "data" still fits; our own files have none.
constexpr std::size_t HEADER_READ = 4096;

// Lowest byte first: 0x1234 in 2 bytes becomes 0x34, 0x12.
void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

// The caller must make sure that at + count lies within bytes. The cast to unsigned char stops
// bytes from 0x80 up from being sign-extended over the higher ones.
uint32_t GetLE(std::string_view bytes, std::size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
                 << (8 * i);
    }
    return value;
}

} // namespace

std::string WavFile::Encode(int frequency, const std::vector<int16_t>& samples) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const auto rate = static_cast<uint32_t>(frequency);
    std::string out;
    out.reserve(44 + dataBytes);
    out.append("RIFF");
    // Counts what follows this field, so 8 less than the file: 100 samples make 200 data bytes,
    // 236 here and 244 in all.
    PutLE(out, 36 + dataBytes, 4);
    out.append("WAVEfmt ");
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, 1, 2); // mono
    PutLE(out, rate, 4);
    // Bytes per second, followed by bytes per sample frame and bits per sample; all three follow
    // from mono 16-bit.
    PutLE(out, rate * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out.append("data");
    PutLE(out, dataBytes, 4);
    for (int16_t sample : samples) {
        PutLE(out, static_cast<uint16_t>(sample), 2);
    }
    return out;
}

std::string WavFile::Encode(const AudioClip& clip) {
    return Encode(clip.GetFrequency(), clip.GetSamples());
}

bool WavFile::Write(const std::filesystem::path& file, const AudioClip& clip) {
    const std::string bytes = Encode(clip);
    std::filesystem::path temporary = file;
    // The process id keeps two processes writing the same clip apart, and the same directory keeps
    // the rename within one file system.
    temporary += ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out write errors before the rename can replace a good file. A failed
        // open also ends up here, since the stream is already in a failed state.
        if (!out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    return !ec;
}

std::optional<WavFile::Header> WavFile::ParseHeader(std::string_view bytes, std::string& error) {
    if (bytes.size() < RIFF_HEADER || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a WAVE file";
        return std::nullopt;
    }
    bool haveFormat = false;
    Header header;
    std::size_t at = RIFF_HEADER;
    while (at + CHUNK_HEADER <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const uint32_t size = GetLE(bytes, at + 4, 4);
        const std::size_t body = at + CHUNK_HEADER;
        if (id == "fmt ") {
            // Only the first 16 bytes of the body are read; a longer format chunk is accepted and
            // its rest skipped.
            if (size < 16 || body + 16 > bytes.size()) {
                error = "short format chunk";
                return std::nullopt;
            }
            const uint32_t format = GetLE(bytes, body, 2);
            const uint32_t channels = GetLE(bytes, body + 2, 2);
            const uint32_t rate = GetLE(bytes, body + 4, 4);
            const uint32_t bits = GetLE(bytes, body + 14, 2);
            if (format != 1 || channels != 1 || bits != 16 || rate == 0 || rate > 192000) {
                error = "not mono 16-bit PCM";
                return std::nullopt;
            }
            header.frequency = static_cast<int>(rate);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "samples before the format";
                return std::nullopt;
            }
            // Not compared with the bytes at hand, because ReadHeader passes only a file's
            // beginning. An odd size rounds down: 7 bytes count as 3 samples.
            header.sampleCount = size / 2;
            header.dataOffset = body;
            return header;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1u);
    }
    error = "no samples";
    return std::nullopt;
}

std::optional<WavFile::Header> WavFile::ReadHeader(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    std::string bytes(HEADER_READ, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer is normal, so only the bytes actually read are parsed.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ParseHeader(bytes, error);
}

std::optional<std::vector<int16_t>> WavFile::ReadSamples(const std::filesystem::path& file,
                                                         std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<Header> header = ParseHeader(bytes, error);
    if (!header) {
        return std::nullopt;
    }
    // Must come before the loop, as GetLE does not check its range. Extra bytes after the samples
    // are allowed.
    if (bytes.size() < header->dataOffset + header->sampleCount * 2) {
        error = "truncated";
        return std::nullopt;
    }
    std::vector<int16_t> samples(header->sampleCount);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(GetLE(bytes, header->dataOffset + 2 * i, 2));
    }
    return samples;
}

} // namespace Engine
