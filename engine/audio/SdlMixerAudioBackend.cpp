#include "engine/audio/SdlMixerAudioBackend.h"

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace Engine {
namespace {

constexpr int DEVICE_FREQUENCY = 44100;
constexpr int DEVICE_CHUNK_SIZE = 1024;
constexpr int FIRST_CHANNELS = 16;
// Beyond this many voices at once a new one is dropped rather than growing the mixer without end.
constexpr int MAX_CHANNELS = 128;

// ALSA prints its probing errors (no card, unknown PCM) straight to stderr. SDL loads the library
// itself; the same library loaded here shares its error handler, which is set to keep quiet. Where
// there is no ALSA nothing is done.
void QuietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static const bool s_done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa == nullptr) {
            return false;
        }
        using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
            set(&QuietAlsaHandler);
        }
        // Kept loaded: the handler must stay.
        return true;
    }();
    (void)s_done;
}

} // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(std::string* error) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error != nullptr) {
            *error = std::string("SDL audio: ") + SDL_GetError();
        }
        return nullptr;
    }
    if (Mix_OpenAudio(DEVICE_FREQUENCY, MIX_DEFAULT_FORMAT, 2, DEVICE_CHUNK_SIZE) != 0) {
        if (error != nullptr) {
            *error = std::string("SDL_mixer: ") + Mix_GetError();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    backend->m_channelVoices.assign(static_cast<size_t>(Mix_AllocateChannels(FIRST_CHANNELS)), 0);
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : m_chunks) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioBackend::ChunkFor(const AudioClip& clip) {
    if (const auto it = m_chunks.find(clip.GetId()); it != m_chunks.end()) {
        return it->second;
    }
    // A clip from a file reads it here, on its first play; one that cannot be read (reported by the
    // clip) has no samples and plays nothing.
    const std::vector<int16_t>& samples = clip.GetSamples();
    if (samples.empty()) {
        m_chunks[clip.GetId()] = nullptr;
        return nullptr;
    }
    const std::string wav = WavFile::Encode(clip.GetFrequency(), samples);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (chunk == nullptr) {
        Log::Error("SDL_mixer: cannot convert clip " + clip.GetName() + ": " + Mix_GetError());
    }
    m_chunks[clip.GetId()] = chunk;
    return chunk;
}

int SdlMixerAudioBackend::FreeChannel() {
    const int count = static_cast<int>(m_channelVoices.size());
    for (int channel = 0; channel < count; ++channel) {
        if (Mix_Playing(channel) == 0) {
            return channel;
        }
    }
    if (count >= MAX_CHANNELS) {
        return -1;
    }
    const int grown = Mix_AllocateChannels(std::min(count * 2, MAX_CHANNELS));
    m_channelVoices.resize(static_cast<size_t>(grown), 0);
    return grown > count ? count : -1;
}

AudioBackend::VoiceId SdlMixerAudioBackend::StartVoice(const VoiceStart& start) {
    if (!start.clip) {
        return 0;
    }
    Mix_Chunk* chunk = ChunkFor(*start.clip);
    const int channel = chunk != nullptr ? FreeChannel() : -1;
    if (channel < 0) {
        return 0;
    }
    // The start delay is not supported by the mixer; every caller asks for none.
    if (const VoiceId previous = m_channelVoices[static_cast<size_t>(channel)]; previous != 0) {
        m_voices.erase(previous);
    }
    const VoiceId id = NextVoiceId();
    Voice voice{channel, start.groupId, start.volume};
    ApplyVolume(voice);
    if (Mix_PlayChannel(channel, chunk, start.loop ? -1 : 0) < 0) {
        return 0;
    }
    m_channelVoices[static_cast<size_t>(channel)] = id;
    m_voices[id] = voice;
    return id;
}

SdlMixerAudioBackend::Voice* SdlMixerAudioBackend::Live(VoiceId voice) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) {
        return nullptr;
    }
    const int channel = it->second.channel;
    if (m_channelVoices[static_cast<size_t>(channel)] != voice || Mix_Playing(channel) == 0) {
        m_voices.erase(it);
        return nullptr;
    }
    return &it->second;
}

void SdlMixerAudioBackend::StopVoice(VoiceId voice) {
    if (Voice* v = Live(voice)) {
        Mix_HaltChannel(v->channel);
        m_channelVoices[static_cast<size_t>(v->channel)] = 0;
        m_voices.erase(voice);
    }
}

void SdlMixerAudioBackend::SetVoicePaused(VoiceId voice, bool paused) {
    if (Voice* v = Live(voice)) {
        if (paused) {
            Mix_Pause(v->channel);
        } else {
            Mix_Resume(v->channel);
        }
    }
}

void SdlMixerAudioBackend::SetVoiceVolume(VoiceId voice, float volume) {
    if (Voice* v = Live(voice)) {
        v->volume = volume;
        ApplyVolume(*v);
    }
}

void SdlMixerAudioBackend::SetVoiceLooping(VoiceId voice, bool loop, double secondsLeft) {
    // The mixer cannot make a playing voice loop; ending a loop is done by letting its cycle expire.
    if (Voice* v = Live(voice); v != nullptr && !loop) {
        Mix_ExpireChannel(v->channel, std::max(1, static_cast<int>(std::lround(secondsLeft * 1000.0))));
    }
}

void SdlMixerAudioBackend::SetGroupGain(uint64_t groupId, float gain) {
    m_groupGains[groupId] = gain;
    for (auto& [id, voice] : m_voices) {
        if (voice.groupId == groupId) {
            ApplyVolume(voice);
        }
    }
}

void SdlMixerAudioBackend::ApplyVolume(const Voice& voice) const {
    float gain = 1.0f;
    if (voice.groupId != 0) {
        if (const auto it = m_groupGains.find(voice.groupId); it != m_groupGains.end()) {
            gain = it->second;
        }
    }
    const float level = std::clamp(voice.volume * gain, 0.0f, 1.0f);
    Mix_Volume(voice.channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

} // namespace Engine
