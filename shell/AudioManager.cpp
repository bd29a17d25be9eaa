/*
 * Builds one channel object per mixer group and sends play, stop, volume and pause calls to the
 * channel with the given number. One-shots without a valid channel go to a ring of channels, or to
 * a point in the scene when the ring is empty. The sound, music and effects switches do not touch
 * the channels: together they select one of four mixer snapshots. The switches are kept in a JSON
 * settings file, which is read at start and written when a setter is asked to save.
 */
#include "shell/AudioManager.h"

#include "backend/JSON.h"
#include "core/Debugger.h"
#include "core/FileUtils.h"
#include "core/SharedSystems.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/audio/AudioSource.h"
#include "monetisation/Dispatcher.h"

#include <algorithm>

namespace Core::Audio {

// Can be called repeatedly: an active manager in the scene makes it do nothing.
void AudioManager::Instantiate() {
    if (Engine::SceneManager::FindFirstActive<AudioManager>() != nullptr) {
        return;
    }
    if (!Engine::Resources::HasTemplate(TEMPLATE_PATH)) {
        Debugging::Debugger::Error("No audio manager template", SharedSystems::AUDIO);
        return;
    }
    Engine::Resources::Instantiate(TEMPLATE_PATH);
}

void AudioManager::OnCreated() {
    SingletonBehaviour::OnCreated();
    if (IsBeingDestroyed() || IsDestroyed()) {
        return; // a second manager removed itself
    }
    // The sound device opens at boot rather than at the first sound.
    Engine::Audio::GetBackend();
    PopulateChannels();
}

void AudioManager::OnStarted() {
    SingletonBehaviour::OnStarted();
    ReadAudioSettingsFromFile();
}

// Group i becomes channel i, so the order of the mixer's groups gives the channel numbers their
// meaning. Without a mixer there are no channels, and calls by number find nothing.
void AudioManager::PopulateChannels() {
    m_channels.clear();
    if (m_audioMixer) {
        const auto groups = m_audioMixer->FindMatchingGroups("");
        for (size_t i = 0; i < groups.size(); ++i) {
            Engine::GameObject* object = Engine::GameObject::Create(
                groups[i]->GetName() + " Channel (" + std::to_string(i) + ")", GetGameObject());
            AudioChannel* channel = object->AddComponent<AudioChannel>();
            channel->Init(groups[i]);
            m_channels.emplace_back(channel);
        }
    }
    CreateOneShotChannels();
}

// Must run after m_channels is filled, since the ring reuses those channels instead of creating
// its own. The ring follows channel order, not the order of m_oneShotGroups.
void AudioManager::CreateOneShotChannels() {
    if (m_oneShotGroups.empty()) {
        m_oneShotChannels.clear();
        return;
    }
    m_oneShotChannels.clear();
    for (const Engine::Ref<AudioChannel>& channel : m_channels) {
        if (!channel) {
            continue;
        }
        for (const auto& group : m_oneShotGroups) {
            if (group && channel->GetAudioMixerGroup() &&
                group->GetName() == channel->GetAudioMixerGroup()->GetName()) {
                m_oneShotChannels.push_back(channel);
            }
        }
    }
    // An index left from a longer ring could lie past the end of this one.
    m_oneShotIndex = 0;
}

// The change is heard at once. Without save the file keeps the old value, which the next read
// brings back.
void AudioManager::SetAudioEnable(bool enable, bool save, bool sendAnalytic) {
    m_audioEnabled = enable;
    UpdateChannels();
    if (save) {
        WriteAudioSettingsToFile();
    }
    if (sendAnalytic) {
        Core::Analytics::Dispatcher::SendEvent("sound_toggled", "status", JsonValue(enable ? "on" : "off"));
    }
}

// The choice is stored even while all audio is off; it is heard once audio is enabled again.
void AudioManager::SetMusicEnable(bool enable, bool save, bool sendAnalytic) {
    m_musicEnabled = enable;
    UpdateChannels();
    if (save) {
        WriteAudioSettingsToFile();
    }
    if (sendAnalytic) {
        Core::Analytics::Dispatcher::SendEvent("music_toggled", "status", JsonValue(enable ? "on" : "off"));
    }
}

void AudioManager::SetSFXEnable(bool enable, bool save, bool sendAnalytic) {
    m_sfxEnabled = enable;
    UpdateChannels();
    if (save) {
        WriteAudioSettingsToFile();
    }
    if (sendAnalytic) {
        Core::Analytics::Dispatcher::SendEvent("sfx_toggled", "status", JsonValue(enable ? "on" : "off"));
    }
}

// Audio off selects the none snapshot whatever the other two say. With audio on, music off and
// effects on, the effects snapshot is chosen; with both off it is none again. A snapshot that is
// not set leaves the mixer as it is.
void AudioManager::UpdateChannels() {
    Engine::AudioMixerSnapshot* snapshot = m_noneSnapshot;
    if (m_audioEnabled) {
        if (m_musicEnabled && m_sfxEnabled) {
            snapshot = m_allSnapshot;
        } else if (m_musicEnabled) {
            snapshot = m_musicSnapshot;
        } else if (m_sfxEnabled) {
            snapshot = m_sfxSnapshot;
        }
    }
    if (snapshot != nullptr) {
        snapshot->TransitionTo(0.0f);
    }
}

// Leaves the three switches alone, so UpdateChannels can bring back the player's choice. Any
// setter called meanwhile also ends the mute.
void AudioManager::MuteForAds() {
    if (m_noneSnapshot != nullptr) {
        m_noneSnapshot->TransitionTo(0.0f);
    }
}

void AudioManager::PlayOneShot(std::string_view clipName, int channel, float volume) {
    if (!m_audioClips) {
        return;
    }
    PlayOneShot(m_audioClips->GetClipFromName(clipName), channel, volume);
}

// CHANNEL_ONESHOT is -1, which GetChannel answers with null, and that is how a call reaches the
// ring.
void AudioManager::PlayOneShot(const AudioClipReference& clip, int channel, float volume) {
    if (AudioChannel* target = GetChannel(channel)) {
        target->PlayOneShot(clip, volume);
    } else if (!m_oneShotChannels.empty()) {
        PlayOneShotChannel(clip, volume);
    } else {
        PlayClipAtPoint(clip, Engine::AudioPoint{});
    }
}

void AudioManager::PlayOneShotChannel(const AudioClipReference& clip, float volume) {
    if (m_oneShotChannels.empty()) {
        return;
    }
    if (AudioChannel* channel = m_oneShotChannels[static_cast<size_t>(m_oneShotIndex)].Get()) {
        // Set before Play, which multiplies it by the clip's own volume: 0.5 here and 0.8 in the
        // clip give 0.4.
        channel->SetVolume(volume);
        // Forced, so a sound still playing on this ring channel is cut off; the ring's length
        // limits how many overlap.
        channel->Play(clip, 0, true, false, nullptr, nullptr);
    }
    // Moves on even when the channel is gone or the clip is missing, so a lost channel cannot
    // block the ring. Three channels are used as 0, 1, 2, 0.
    m_oneShotIndex = (m_oneShotIndex + 1) % static_cast<int>(m_oneShotChannels.size());
}

void AudioManager::PlayClipAtPoint(const AudioClipReference& clip, Engine::AudioPoint position) {
    if (clip.audioClip) {
        Engine::Audio::PlayClipAtPoint(clip.audioClip, position, clip.volume);
    }
}

void AudioManager::Play(std::string_view clipName, int channel, uint64_t delay, bool force, bool looping,
                        AudioChannel::Callback callback, Engine::GameObject* instigator) {
    if (!m_audioClips) {
        return;
    }
    Play(m_audioClips->GetClipFromName(clipName), channel, delay, force, looping, std::move(callback),
         instigator);
}

// Unlike PlayOneShot there is no fallback: an invalid channel drops the call, and the callback
// never runs.
void AudioManager::Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force,
                        bool looping, AudioChannel::Callback callback, Engine::GameObject* instigator) {
    if (AudioChannel* target = GetChannel(channel)) {
        target->Play(clipRef, delay, force, looping, std::move(callback), instigator);
    }
}

void AudioManager::SetLooping(int channel, bool looping, Engine::GameObject* instigator) {
    if (AudioChannel* target = GetChannel(channel)) {
        target->SetLooping(looping, instigator);
    }
}

void AudioManager::Stop(int channel) {
    if (AudioChannel* target = GetChannel(channel)) {
        target->Stop();
    }
}

// Null for a number outside the list and for a channel that has been destroyed, so callers check
// the result.
AudioChannel* AudioManager::GetChannel(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(m_channels.size())) {
        return nullptr;
    }
    return m_channels[static_cast<size_t>(channel)].Get();
}

Engine::AudioSource* AudioManager::GetAudioSourceForChannel(int channel) const {
    const AudioChannel* target = GetChannel(channel);
    return target != nullptr ? target->GetAudioSource() : nullptr;
}

AudioClipReference AudioManager::GetClipAtIndex(int i) const {
    return m_audioClips ? m_audioClips->GetClipAtIndex(i) : AudioClipReference();
}

// Changes the source's volume, not the channel's own, so the next Play or Unpause returns to the
// channel's volume.
void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time) {
    AudioChannel* target = GetChannel(channel);
    Engine::AudioSource* source = target != nullptr ? target->GetAudioSource() : nullptr;
    if (source == nullptr) {
        return;
    }
    if (time <= 0.0f) {
        // At once also ends a fade that runs, or it would take the volume back.
        target->StopFade();
        source->SetVolume(volume);
        return;
    }
    // Shares the channel's single fade slot with Pause and Unpause: whichever comes last replaces
    // the other.
    target->RunFade(SetVolumeInTime(Engine::Ref<Engine::AudioSource>(source), volume, time));
}

// The reference is taken by value because the routine lives on after its caller has returned. The
// volume moves in a straight line: from 1.0 to 0.2 over 2 seconds, it is 0.8 after half a second.
Engine::Routine AudioManager::SetVolumeInTime(Engine::Ref<Engine::AudioSource> source, float volume,
                                              float time) {
    if (!source) {
        co_return;
    }
    const float start = source->GetVolume();
    float timer = 0.0f;
    while (timer < time) {
        timer += Engine::Time::DeltaTime();
        source->SetVolume(start + (volume - start) * std::min(timer / time, 1.0f));
        co_await Engine::NextFrame{};
        // The source may have been destroyed during the wait.
        if (!source) {
            co_return;
        }
    }
    // Also covers a time of 0 or less, where the loop, and with it the division by time, is
    // skipped.
    source->SetVolume(volume);
}

void AudioManager::PauseChannel(int channel, float time) {
    if (AudioChannel* target = GetChannel(channel)) {
        target->Pause(time);
    }
}

void AudioManager::UnpauseChannel(int channel, float time) {
    if (AudioChannel* target = GetChannel(channel)) {
        target->Unpause(time);
    }
}

// When the file is missing or rejected, the switches keep their current values and a new file is
// written from them.
void AudioManager::ReadAudioSettingsFromFile() {
    const std::optional<std::string> text = ::Utils::FileUtils::ReadTextFile(std::string(SAVE_FILE));
    if (text) {
        bool decoded = false;
        const JsonValue settings = JSON::JsonDecode(*text, decoded);
        const JsonValue* music = settings.Find(MUSIC_KEY);
        const JsonValue* sfx = settings.Find(SFX_KEY);
        const JsonValue* audio = settings.Find(AUDIO_KEY);
        // A file that is not all three switches counts as missing.
        if (decoded && music != nullptr && music->IsBool() && sfx != nullptr && sfx->IsBool() &&
            audio != nullptr && audio->IsBool()) {
            m_musicEnabled = music->AsBool();
            m_sfxEnabled = sfx->AsBool();
            m_audioEnabled = audio->AsBool();
            UpdateChannels();
            return;
        }
    }
    WriteAudioSettingsToFile();
}

// Writes all three switches each time, because the reader rejects a file that lacks one.
void AudioManager::WriteAudioSettingsToFile() {
    JsonTable settings;
    settings.Set(MUSIC_KEY, JsonValue(m_musicEnabled));
    settings.Set(SFX_KEY, JsonValue(m_sfxEnabled));
    settings.Set(AUDIO_KEY, JsonValue(m_audioEnabled));
    const std::optional<std::string> text = JSON::JsonEncode(JsonValue(std::move(settings)));
    // A failure is only logged; the switches stay in effect for this run.
    if (!text || !::Utils::FileUtils::WriteTextFile(std::string(SAVE_FILE), *text)) {
        Debugging::Debugger::Error("Could not write the audio settings", SharedSystems::AUDIO);
    }
}

} // namespace Core::Audio
