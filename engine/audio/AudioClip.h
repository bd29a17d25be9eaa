#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// A sound held in memory: mono signed 16-bit samples at one rate. Immutable once made, so clips are
// shared between sources through shared_ptr<const AudioClip>.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, std::vector<int16_t> samples);

    const std::string& GetName() const { return m_name; }
    // Samples per second.
    int GetFrequency() const { return m_frequency; }
    std::size_t GetSampleCount() const { return m_samples.size(); }
    // Seconds.
    double GetLength() const;
    const std::vector<int16_t>& GetSamples() const { return m_samples; }
    // Unique for the run: backends cache their converted copy under it.
    uint64_t GetId() const { return m_id; }

private:
    std::string m_name;
    int m_frequency;
    std::vector<int16_t> m_samples;
    uint64_t m_id;
};

} // namespace Engine
