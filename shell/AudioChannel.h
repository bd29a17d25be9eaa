#pragma once

#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"
#include "engine/audio/AudioSource.h"
#include "shell/AudioClipReference.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {
class AudioMixerGroup;
}

namespace Core::Audio {

// One playback voice of the audio manager, bound to one mixer group: its own clip (music, loops,
// the one-shot ring) and any number of one-shots layered over it.
class AudioChannel : public Utils::BaseBehaviour {
public:
    using Callback = std::function<void()>;

    // Adds the channel's audio source, playing into the group.
    void Init(std::shared_ptr<Engine::AudioMixerGroup> mixerGroup);

    // The volume of the next play; what plays now keeps its volume.
    void SetVolume(float volume = 1.0f) { m_baseVolume = volume; }
    float GetVolume() const { return m_baseVolume; }
    bool GetChannelPaused() const { return m_channelPaused; }

    // A looping play is tied to the instigator: it stops once the instigator is destroyed.
    void SetLooping(bool looping, Engine::GameObject* instigator);
    // Nothing happens without a clip, or while the channel plays and force is false. A new play
    // replaces the completion action of the one before, whose end call is cancelled with it.
    void Play(const AudioClipReference& clip, uint64_t delay = 0, bool force = true, bool looping = false,
              Callback callback = nullptr, Engine::GameObject* instigator = nullptr);
    // Once, layered over whatever the channel plays, at volume times the reference's volume.
    void PlayOneShot(const AudioClipReference& clip, float volume = 1.0f);
    void Stop();
    Engine::AudioSource* GetAudioSource() const { return m_audioSource.Get(); }
    const std::shared_ptr<Engine::AudioMixerGroup>& GetAudioMixerGroup() const { return m_audioMixerGroup; }
    void OnClipEnd();

    // Fade out to silence and pause (or resume and fade back in to the channel's volume) over time
    // seconds; 0 is at once.
    void Pause(float time = 0.0f);
    void Unpause(float time = 0.0f);
    Engine::Routine Lerp(float volume, float time);
    // Runs a volume fade on this channel; it replaces the fade that runs.
    void RunFade(Engine::Routine fade);
    void StopFade();

protected:
    void OnFrame() override;

private:
    void StartFade(float target, float time);

    Engine::Ref<Engine::GameObject> m_instigator;
    float m_baseVolume = 1.0f;
    Engine::Ref<Engine::AudioSource> m_audioSource;
    Callback m_callback;
    std::shared_ptr<Engine::AudioMixerGroup> m_audioMixerGroup;
    bool m_hasInstigator = false;
    bool m_channelPaused = false;
    Engine::RoutineHandle m_pauseFn;
};

} // namespace Core::Audio
