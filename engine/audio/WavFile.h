#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AudioClip;

// The one sound file format the game ships: RIFF WAVE, PCM, mono, signed 16-bit little-endian.
// The clips are made at build time into these files; the game reads them back.
class WavFile {
public:
    struct Header {
        int frequency = 0;
        std::size_t sampleCount = 0;
        // Where the samples start in the file.
        std::size_t dataOffset = 0;
    };

    static std::string Encode(int frequency, const std::vector<int16_t>& samples);
    static std::string Encode(const AudioClip& clip);
    // Written to a temporary name and renamed into place; false when it cannot be.
    static bool Write(const std::filesystem::path& file, const AudioClip& clip);

    // The header of a file's first bytes (the chunks before "data" included); nullopt, with the reason
    // in error, for anything but the format above.
    static std::optional<Header> ParseHeader(std::string_view bytes, std::string& error);
    // The header of a file, reading only as far as its "data" chunk.
    static std::optional<Header> ReadHeader(const std::filesystem::path& file, std::string& error);
    // Every sample the header promises; nullopt, with the reason, when the file is not that.
    static std::optional<std::vector<int16_t>> ReadSamples(const std::filesystem::path& file,
                                                           std::string& error);
};

} // namespace Engine
