#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace Engine {

class AudioClip;

// What actually makes sound. Sources decide what plays and for how long on the frame clock; a backend
// only renders voices: one voice per play of a clip. A voice's loudness is its volume times the gain
// of its group. Main thread only.
class AudioBackend {
public:
    using VoiceId = uint64_t;

    struct VoiceStart {
        std::shared_ptr<const AudioClip> clip;
        // The source that owns the voice; 0 for fire-and-forget playback.
        uint64_t sourceId = 0;
        // 0: no group (full gain).
        uint64_t groupId = 0;
        // Before the group's gain.
        float volume = 1.0f;
        bool loop = false;
        uint64_t delaySamples = 0;
    };

    virtual ~AudioBackend() = default;

    // 0 when the voice could not start.
    virtual VoiceId StartVoice(const VoiceStart& start) = 0;
    // Unknown or finished voices are ignored by every operation below.
    virtual void StopVoice(VoiceId voice) = 0;
    virtual void SetVoicePaused(VoiceId voice, bool paused) = 0;
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
    // Looping switched off while it plays: the voice ends after secondsLeft (the rest of its cycle).
    virtual void SetVoiceLooping(VoiceId voice, bool loop, double secondsLeft) = 0;
    virtual void SetGroupGain(uint64_t groupId, float gain) = 0;
    // The listener's volume: scales every voice, grouped or not.
    virtual void SetMasterGain(float gain) = 0;
    virtual std::string_view GetName() const = 0;
    // Low memory: converted copies of clips that no voice is playing are let go (made again on
    // their next play).
    virtual void ReleaseUnused() {}

protected:
    // Ids are unique across backends, so an id kept from a replaced backend never names a new voice.
    static VoiceId NextVoiceId();
};

} // namespace Engine
