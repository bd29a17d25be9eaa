/*
 * Loads a sound lazily in two stages, header and samples, each behind its own once_flag, so const
 * getters can fill the mutable fields from several threads. Frequency, count and length need only
 * the header; GetSamples runs both stages, header first.
 */
#include "engine/audio/AudioClip.h"

#include "engine/Log.h"
#include "engine/audio/WavFile.h"

#include <atomic>

namespace Engine {
namespace {

std::atomic<uint64_t> s_nextClipId{1};

} // namespace

// Members initialise in declaration order, so m_sampleCount takes the size before m_samples moves
// the vector away. A frequency of zero or less becomes 1, which keeps GetLength from dividing by
// zero.
AudioClip::AudioClip(std::string name, int frequency, std::vector<int16_t> samples)
    : m_name(std::move(name)), m_id(s_nextClipId.fetch_add(1)), m_frequency(frequency > 0 ? frequency : 1),
      m_sampleCount(samples.size()), m_samples(std::move(samples)) {
    // Made in memory: there is nothing to read.
    std::call_once(m_headerOnce, [] {});
    std::call_once(m_samplesOnce, [] {});
}

AudioClip::AudioClip(std::string name, std::filesystem::path file)
    : m_name(std::move(name)), m_file(std::move(file)), m_id(s_nextClipId.fetch_add(1)) {}

std::shared_ptr<const AudioClip> AudioClip::FromFile(std::string name, std::filesystem::path file) {
    // The file constructor is private, out of reach of std::make_shared, hence the plain new.
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(file)));
}

void AudioClip::ReadHeader() const {
    std::call_once(m_headerOnce, [this] {
        std::string error;
        // On failure the defaults stay, 0 samples at frequency 1, so the length comes out as 0.
        if (const auto header = WavFile::ReadHeader(m_file, error)) {
            m_frequency = header->frequency;
            m_sampleCount = header->sampleCount;
        } else {
            m_reported = true;
            Log::Warning("audio: sound " + m_name + " (" + m_file.string() + ") " + error +
                         "; it plays silence");
        }
    });
}

void AudioClip::ReadSamples() const {
    ReadHeader();
    std::call_once(m_samplesOnce, [this] {
        if (m_sampleCount == 0) {
            return;
        }
        std::string error;
        // The count must match the header's, since lengths may already have been worked out from
        // it. On a mismatch the sample vector stays empty while count and length keep the header's
        // figures.
        if (auto samples = WavFile::ReadSamples(m_file, error); samples && samples->size() == m_sampleCount) {
            m_samples = std::move(*samples);
        } else if (!m_reported) {
            m_reported = true;
            Log::Warning("audio: sound " + m_name + " (" + m_file.string() + ") " +
                         (samples ? std::string("changed while the game ran") : error) +
                         "; it plays silence");
        }
    });
}

int AudioClip::GetFrequency() const {
    ReadHeader();
    return m_frequency;
}

std::size_t AudioClip::GetSampleCount() const {
    ReadHeader();
    return m_sampleCount;
}

double AudioClip::GetLength() const {
    ReadHeader();
    // 22050 samples at 44100 per second last 0.5 s.
    return static_cast<double>(m_sampleCount) / m_frequency;
}

const std::vector<int16_t>& AudioClip::GetSamples() const {
    ReadSamples();
    return m_samples;
}

} // namespace Engine
