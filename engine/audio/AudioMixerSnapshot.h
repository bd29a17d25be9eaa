#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Engine {

class AudioMixer;
class AudioMixerGroup;

// A stored set of group levels of one mixer. Groups it does not name play at full level.
// Made only by AudioMixer::AddSnapshot; lives as long as its mixer.
class AudioMixerSnapshot {
public:
    AudioMixerSnapshot(AudioMixer& mixer, std::string name);

    const std::string& GetName() const { return m_name; }
    AudioMixer& GetAudioMixer() const { return m_mixer; }

    // Linear gain, clamped to [0, 1].
    void SetLevel(const AudioMixerGroup& group, float level);
    float GetLevel(const AudioMixerGroup& group) const;

    // Makes this the mixer's current snapshot. Transitions are immediate: the game only asks for 0 s.
    void TransitionTo(float timeToReach);

private:
    AudioMixer& m_mixer;
    std::string m_name;
    std::unordered_map<uint64_t, float> m_levels;
};

} // namespace Engine
