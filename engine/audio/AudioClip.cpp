#include "engine/audio/AudioClip.h"

#include <atomic>

namespace Engine {
namespace {

std::atomic<uint64_t> s_nextClipId{1};

} // namespace

AudioClip::AudioClip(std::string name, int frequency, std::vector<int16_t> samples)
    : m_name(std::move(name)), m_frequency(frequency > 0 ? frequency : 1), m_samples(std::move(samples)),
      m_id(s_nextClipId.fetch_add(1)) {}

double AudioClip::GetLength() const {
    return static_cast<double>(m_samples.size()) / m_frequency;
}

} // namespace Engine
