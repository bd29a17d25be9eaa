#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace Engine {

// Plays voices through SDL_mixer, one mixer channel per voice. Clips are converted to the device's
// format once, on their first play, and kept.
class SdlMixerAudioBackend final : public AudioBackend {
public:
    // Null when SDL audio or the device cannot be opened, with the reason in error; nothing is logged
    // (and ALSA's own probing noise is kept off stderr), so the caller says it once.
    static std::unique_ptr<SdlMixerAudioBackend> Open(std::string* error = nullptr);
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    VoiceId StartVoice(const VoiceStart& start) override;
    void StopVoice(VoiceId voice) override;
    void SetVoicePaused(VoiceId voice, bool paused) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetVoiceLooping(VoiceId voice, bool loop, double secondsLeft) override;
    void SetGroupGain(uint64_t groupId, float gain) override;
    void SetMasterGain(float gain) override;
    std::string_view GetName() const override { return "SDL_mixer"; }
    void ReleaseUnused() override;
    std::size_t ConvertedClipCount() const { return m_chunks.size(); }

private:
    struct Voice {
        int channel = -1;
        uint64_t groupId = 0;
        float volume = 1.0f;
        uint64_t clipId = 0;
    };

    SdlMixerAudioBackend() = default;

    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int FreeChannel();
    // The voice while it still owns its channel.
    Voice* Live(VoiceId voice);
    void ApplyVolume(const Voice& voice) const;

    std::unordered_map<uint64_t, Mix_Chunk*> m_chunks;
    std::unordered_map<VoiceId, Voice> m_voices;
    // Which voice each mixer channel plays (0: none).
    std::vector<VoiceId> m_channelVoices;
    std::unordered_map<uint64_t, float> m_groupGains;
    float m_masterGain = 1.0f;
};

} // namespace Engine
