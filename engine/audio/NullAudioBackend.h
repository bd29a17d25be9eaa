#pragma once

#include "engine/audio/AudioBackend.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

// Plays nothing and records everything: headless runs and tests.
class NullAudioBackend final : public AudioBackend {
public:
    struct Voice {
        VoiceId id = 0;
        std::string clipName;
        uint64_t sourceId = 0;
        uint64_t groupId = 0;
        float volume = 1.0f;
        bool loop = false;
        uint64_t delaySamples = 0;
        bool paused = false;
        bool stopped = false;
    };

    VoiceId StartVoice(const VoiceStart& start) override;
    void StopVoice(VoiceId voice) override;
    void SetVoicePaused(VoiceId voice, bool paused) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetVoiceLooping(VoiceId voice, bool loop, double secondsLeft) override;
    void SetGroupGain(uint64_t groupId, float gain) override;
    void SetMasterGain(float gain) override { m_masterGain = gain; }
    float MasterGain() const { return m_masterGain; }
    std::string_view GetName() const override { return "null"; }

    // Every voice started, in order.
    const std::vector<Voice>& Voices() const { return m_voices; }
    const Voice* FindVoice(VoiceId voice) const;
    std::vector<const Voice*> VoicesOfSource(uint64_t sourceId) const;
    // 1 for a group never set.
    float GroupGain(uint64_t groupId) const;
    // The voice's volume times its group's gain and the master gain.
    float EffectiveVolume(const Voice& voice) const;
    void Clear();

private:
    Voice* Find(VoiceId voice);

    std::vector<Voice> m_voices;
    std::unordered_map<uint64_t, float> m_groupGains;
    std::unordered_map<VoiceId, std::size_t> m_index;
    float m_masterGain = 1.0f;
};

} // namespace Engine
