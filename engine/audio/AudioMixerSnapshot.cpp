/*
 * Stores clamped levels by group id and leaves applying them to the mixer that owns the snapshot.
 */
#include "engine/audio/AudioMixerSnapshot.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>

namespace Engine {

AudioMixerSnapshot::AudioMixerSnapshot(AudioMixer& mixer, std::string name)
    : m_mixer(mixer), m_name(std::move(name)) {}

void AudioMixerSnapshot::SetLevel(const AudioMixerGroup& group, float level) {
    m_levels[group.GetId()] = std::clamp(level, 0.0f, 1.0f);
}

float AudioMixerSnapshot::GetLevel(const AudioMixerGroup& group) const {
    const auto it = m_levels.find(group.GetId());
    // A missing entry yields 1, the neutral factor in the mixer's product of levels.
    return it != m_levels.end() ? it->second : 1.0f;
}

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
    (void)timeToReach;
    m_mixer.TransitionToSnapshot(this);
}

} // namespace Engine
