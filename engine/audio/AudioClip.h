#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {

// A sound: mono signed 16-bit samples at one rate. Immutable once made, so clips are shared between
// sources through shared_ptr<const AudioClip>.
//
// A clip from a file reads nothing until asked: its length reads the file's header, its samples the
// whole file, each once. A file that is missing or damaged is reported once and the clip is silence
// (no samples; length 0 when even the header is bad). Safe to use from several threads.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, std::vector<int16_t> samples);
    // A clip of the WAV file (see WavFile).
    static std::shared_ptr<const AudioClip> FromFile(std::string name, std::filesystem::path file);

    const std::string& GetName() const { return m_name; }
    // Samples per second.
    int GetFrequency() const;
    std::size_t GetSampleCount() const;
    // Seconds.
    double GetLength() const;
    const std::vector<int16_t>& GetSamples() const;
    // Unique for the run: backends cache their converted copy under it.
    uint64_t GetId() const { return m_id; }
    // Empty for a clip made in memory.
    const std::filesystem::path& GetFile() const { return m_file; }

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    AudioClip(std::string name, std::filesystem::path file);
    void ReadHeader() const;
    void ReadSamples() const;

    std::string m_name;
    std::filesystem::path m_file;
    uint64_t m_id;
    mutable std::once_flag m_headerOnce;
    mutable std::once_flag m_samplesOnce;
    mutable int m_frequency = 1;
    mutable std::size_t m_sampleCount = 0;
    mutable std::vector<int16_t> m_samples;
    mutable bool m_reported = false;
};

} // namespace Engine
