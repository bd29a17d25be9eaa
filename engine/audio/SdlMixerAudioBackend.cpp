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
#include <unordered_set>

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

// SDL_mixer and its decoders' libraries (about forty of them) are loaded when a sound device is
// first opened, not at every start: a headless run or a machine without sound never maps them.
struct MixerApi {
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_ExpireChannel) ExpireChannel = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    return into != nullptr;
}

// The library's calls, or null (with the reason) when it cannot be loaded. Kept loaded once loaded.
const MixerApi* Mixer(std::string* error) {
    static std::string s_problem;
    static const MixerApi* s_api = []() -> const MixerApi* {
        void* library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
        if (library == nullptr) {
            s_problem = std::string("SDL_mixer: ") + SDL_GetError();
            return nullptr;
        }
        static MixerApi api;
        const bool all =
            Resolve(library, "Mix_OpenAudio", api.OpenAudio) &&
            Resolve(library, "Mix_CloseAudio", api.CloseAudio) &&
            Resolve(library, "Mix_AllocateChannels", api.AllocateChannels) &&
            Resolve(library, "Mix_LoadWAV_RW", api.LoadWAV_RW) &&
            Resolve(library, "Mix_FreeChunk", api.FreeChunk) &&
            Resolve(library, "Mix_PlayChannelTimed", api.PlayChannelTimed) &&
            Resolve(library, "Mix_HaltChannel", api.HaltChannel) &&
            Resolve(library, "Mix_ExpireChannel", api.ExpireChannel) &&
            Resolve(library, "Mix_Pause", api.Pause) && Resolve(library, "Mix_Resume", api.Resume) &&
            Resolve(library, "Mix_Playing", api.Playing) && Resolve(library, "Mix_Volume", api.Volume);
        if (!all) {
            s_problem = std::string("SDL_mixer: ") + SDL_GetError();
            SDL_UnloadObject(library);
            return nullptr;
        }
        return &api;
    }();
    if (s_api == nullptr && error != nullptr) {
        *error = s_problem;
    }
    return s_api;
}

const MixerApi& Mix() {
    // Only reached by a backend, which exists only once the library is loaded.
    return *Mixer(nullptr);
}

} // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(std::string* error) {
    QuietAlsa();
    const MixerApi* mixer = Mixer(error);
    if (mixer == nullptr) {
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error != nullptr) {
            *error = std::string("SDL audio: ") + SDL_GetError();
        }
        return nullptr;
    }
    if (mixer->OpenAudio(DEVICE_FREQUENCY, MIX_DEFAULT_FORMAT, 2, DEVICE_CHUNK_SIZE) != 0) {
        if (error != nullptr) {
            *error = std::string("SDL_mixer: ") + SDL_GetError();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    backend->m_channelVoices.assign(static_cast<size_t>(Mix().AllocateChannels(FIRST_CHANNELS)), 0);
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    Mix().HaltChannel(-1);
    for (auto& [id, chunk] : m_chunks) {
        Mix().FreeChunk(chunk);
    }
    Mix().CloseAudio();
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
    Mix_Chunk* chunk = Mix().LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (chunk == nullptr) {
        Log::Error("SDL_mixer: cannot convert clip " + clip.GetName() + ": " + SDL_GetError());
    }
    m_chunks[clip.GetId()] = chunk;
    return chunk;
}

void SdlMixerAudioBackend::ReleaseUnused() {
    std::unordered_set<uint64_t> playing;
    for (std::size_t channel = 0; channel < m_channelVoices.size(); ++channel) {
        if (Mix().Playing(static_cast<int>(channel)) == 0) {
            continue;
        }
        const auto it = m_voices.find(m_channelVoices[channel]);
        if (it == m_voices.end()) {
            // A channel playing a chunk no voice names: freeing could pull it from under the mixer.
            return;
        }
        playing.insert(it->second.clipId);
    }
    for (auto it = m_chunks.begin(); it != m_chunks.end();) {
        if (playing.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second != nullptr) {
            Mix().FreeChunk(it->second);
        }
        it = m_chunks.erase(it);
    }
}

int SdlMixerAudioBackend::FreeChannel() {
    const int count = static_cast<int>(m_channelVoices.size());
    for (int channel = 0; channel < count; ++channel) {
        if (Mix().Playing(channel) == 0) {
            return channel;
        }
    }
    if (count >= MAX_CHANNELS) {
        return -1;
    }
    const int grown = Mix().AllocateChannels(std::min(count * 2, MAX_CHANNELS));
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
    Voice voice{channel, start.groupId, start.volume, start.clip->GetId()};
    ApplyVolume(voice);
    if (Mix().PlayChannelTimed(channel, chunk, start.loop ? -1 : 0, -1) < 0) {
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
    if (m_channelVoices[static_cast<size_t>(channel)] != voice || Mix().Playing(channel) == 0) {
        m_voices.erase(it);
        return nullptr;
    }
    return &it->second;
}

void SdlMixerAudioBackend::StopVoice(VoiceId voice) {
    if (Voice* v = Live(voice)) {
        Mix().HaltChannel(v->channel);
        m_channelVoices[static_cast<size_t>(v->channel)] = 0;
        m_voices.erase(voice);
    }
}

void SdlMixerAudioBackend::SetVoicePaused(VoiceId voice, bool paused) {
    if (Voice* v = Live(voice)) {
        if (paused) {
            Mix().Pause(v->channel);
        } else {
            Mix().Resume(v->channel);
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
        Mix().ExpireChannel(v->channel, std::max(1, static_cast<int>(std::lround(secondsLeft * 1000.0))));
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

void SdlMixerAudioBackend::SetMasterGain(float gain) {
    m_masterGain = gain;
    for (auto& [id, voice] : m_voices) {
        ApplyVolume(voice);
    }
}

void SdlMixerAudioBackend::ApplyVolume(const Voice& voice) const {
    float gain = 1.0f;
    if (voice.groupId != 0) {
        if (const auto it = m_groupGains.find(voice.groupId); it != m_groupGains.end()) {
            gain = it->second;
        }
    }
    const float level = std::clamp(voice.volume * gain * m_masterGain, 0.0f, 1.0f);
    Mix().Volume(voice.channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

} // namespace Engine
