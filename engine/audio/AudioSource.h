#pragma once

#include "engine/Component.h"
#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class AudioClip;
class AudioMixerGroup;

// A player of clips on a game object, feeding one mixer group. Its own clip plays with Play (one at a
// time, optionally looping); PlayOneShot layers further clips over it. Whether it is playing is
// worked out on the frame clock (unscaled), so it reads the same on every backend and in tests.
class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    void SetClip(std::shared_ptr<const AudioClip> clip) { m_clip = std::move(clip); }
    const std::shared_ptr<const AudioClip>& GetClip() const { return m_clip; }
    // Clamped to [0, 1]; applies to what is playing at once.
    void SetVolume(float volume);
    float GetVolume() const { return m_volume; }
    // Switched off while the clip plays, the clip ends with its current cycle.
    void SetLoop(bool loop);
    bool GetLoop() const { return m_loop; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
    const std::shared_ptr<AudioMixerGroup>& GetOutputAudioMixerGroup() const { return m_output; }

    // Restarts the source's clip (stopping the one playing) after delaySamples; resumes a pause.
    void Play(uint64_t delaySamples = 0);
    // Once, layered over whatever plays, at the source's volume times volumeScale.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    // Ends the clip and every layered one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // The source's own clip is playing (a pause or an ended clip is not; layered one-shots do not count).
    bool IsPlaying() const;

    // Unique for the run; the backend records voices under it.
    uint64_t GetId() const { return m_id; }
    // The voice of the playing clip, 0 when none.
    AudioBackend::VoiceId GetMainVoice() const { return IsPlaying() ? m_mainVoice : 0; }

private:
    struct Layer {
        AudioBackend::VoiceId voice = 0;
        float volumeScale = 1.0f;
        double end = 0.0;
    };

    static double Now();
    void DropEndedLayers();
    void Resume();

    uint64_t m_id;
    std::shared_ptr<const AudioClip> m_clip;
    std::shared_ptr<AudioMixerGroup> m_output;
    float m_volume = 1.0f;
    bool m_loop = false;

    AudioBackend::VoiceId m_mainVoice = 0;
    double m_mainLength = 0.0;
    // When the clip's first cycle began (after the delay), moved on by pauses.
    double m_mainStart = 0.0;
    bool m_paused = false;
    double m_pausedAt = 0.0;
    std::vector<Layer> m_layers;
};

} // namespace Engine
