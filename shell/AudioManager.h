#pragma once

#include "core/SingletonBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/audio/Audio.h"
#include "shell/AudioChannel.h"
#include "shell/AudioChannels.h"
#include "shell/AudioClipGroup.h"
#include "shell/AudioClipReference.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine {
class AudioMixer;
class AudioMixerGroup;
class AudioMixerSnapshot;
class AudioSource;
} // namespace Engine

namespace Core::Audio {

// Plays the game's sounds and holds the three sound switches (master, music, effects). One channel
// per mixer group (the channel number is the group's index: master, music, effects, then the
// one-shot ring); the switches only choose the mixer snapshot, so plays are never refused. The
// switches live in "audio_settings.txt" in the persistent data folder.
class AudioManager : public Utils::SingletonBehaviour<AudioManager> {
public:
    static constexpr int CHANNEL_ONESHOT = AudioChannels::CHANNEL_ONESHOT;
    static constexpr int CHANNEL_MASTER = AudioChannels::CHANNEL_MASTER;
    static constexpr int CHANNEL_MUSIC = AudioChannels::CHANNEL_MUSIC;
    static constexpr int CHANNEL_SFX = AudioChannels::CHANNEL_SFX;

    static constexpr const char* TEMPLATE_PATH = "AudioManager";
    static constexpr const char* SAVE_FILE = "audio_settings.txt";
    static constexpr const char* SFX_KEY = "sfx_key";
    static constexpr const char* MUSIC_KEY = "music_key";
    static constexpr const char* AUDIO_KEY = "audio_key";

    // Set in the template.
    std::shared_ptr<AudioClipGroup> m_audioClips;
    std::shared_ptr<Engine::AudioMixer> m_audioMixer;
    Engine::AudioMixerSnapshot* m_allSnapshot = nullptr;
    Engine::AudioMixerSnapshot* m_noneSnapshot = nullptr;
    Engine::AudioMixerSnapshot* m_musicSnapshot = nullptr;
    Engine::AudioMixerSnapshot* m_sfxSnapshot = nullptr;
    std::vector<std::shared_ptr<Engine::AudioMixerGroup>> m_oneShotGroups;

    static AudioManager* Instance() { return SingletonBehaviour::Instance(); }
    // The boot step: the manager from its template, unless one exists (or there is no template).
    static void Instantiate();

    bool AudioEnabled() const { return m_audioEnabled; }
    bool MusicEnabled() const { return m_musicEnabled; }
    bool SFXEnabled() const { return m_sfxEnabled; }
    void SetAudioEnable(bool enable, bool save = false, bool sendAnalytic = true);
    void SetMusicEnable(bool enable, bool save = false, bool sendAnalytic = true);
    void SetSFXEnable(bool enable, bool save = false, bool sendAnalytic = true);
    // The mixer to the snapshot of the switches.
    void UpdateChannels();
    // Silence at once, switches unchanged.
    void MuteForAds();

    void PlayOneShot(std::string_view clipName, int channel, float volume = 1.0f);
    // A valid channel layers the sound on it; any other number uses the one-shot ring (or plays it
    // fire-and-forget when there is no ring).
    void PlayOneShot(const AudioClipReference& clip, int channel = CHANNEL_ONESHOT, float volume = 1.0f);
    // The next channel of the ring, cutting off what it played.
    void PlayOneShotChannel(const AudioClipReference& clip, float volume);
    void PlayClipAtPoint(const AudioClipReference& clip, Engine::AudioPoint position);
    void Play(std::string_view clipName, int channel = CHANNEL_MASTER, uint64_t delay = 0, bool force = true,
              bool looping = false, AudioChannel::Callback callback = nullptr,
              Engine::GameObject* instigator = nullptr);
    void Play(const AudioClipReference& clipRef, int channel = CHANNEL_MASTER, uint64_t delay = 0,
              bool force = true, bool looping = false, AudioChannel::Callback callback = nullptr,
              Engine::GameObject* instigator = nullptr);
    void SetLooping(int channel, bool looping, Engine::GameObject* instigator);
    // Ignores a number that names no channel.
    void Stop(int channel = CHANNEL_MASTER);

    // Null for a number that names no channel (the operations below then do nothing).
    AudioChannel* GetChannel(int channel = CHANNEL_MASTER) const;
    Engine::AudioSource* GetAudioSourceForChannel(int channel) const;
    int GetChannelCount() const { return static_cast<int>(m_channels.size()); }
    const std::vector<Engine::Ref<AudioChannel>>& GetOneShotChannels() const { return m_oneShotChannels; }
    const std::shared_ptr<AudioClipGroup>& GetAudioClips() const { return m_audioClips; }
    AudioClipReference GetClipAtIndex(int i) const;
    const std::shared_ptr<Engine::AudioMixer>& GetAudioMixer() const { return m_audioMixer; }

    // At once for time <= 0, else over time seconds; a new fade on the channel replaces the one running.
    void SetChannelVolumeInTime(int channel, float volume, float time);
    void PauseChannel(int channel = CHANNEL_MASTER, float time = 0.0f);
    void UnpauseChannel(int channel = CHANNEL_MASTER, float time = 0.0f);

    void ReadAudioSettingsFromFile();
    // Written to a temporary name and renamed into place: a crash never leaves half a file.
    void WriteAudioSettingsToFile();

    void PopulateChannels();
    void CreateOneShotChannels();

protected:
    void Init() override {}
    void OnCreated() override;
    void OnStarted() override;

private:
    Engine::Routine SetVolumeInTime(Engine::Ref<Engine::AudioSource> source, float volume, float time);

    std::vector<Engine::Ref<AudioChannel>> m_channels;
    std::vector<Engine::Ref<AudioChannel>> m_oneShotChannels;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
    bool m_audioEnabled = true;
    int m_oneShotIndex = 0;
};

} // namespace Core::Audio
