#include "engine/audio/Audio.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"

#include <string>

namespace Engine {
namespace {

// Never destroyed: sources may stop their voices while the process shuts down.
AudioBackend*& Current() {
    static AudioBackend* s_backend = nullptr;
    return s_backend;
}

std::unique_ptr<AudioBackend> ChooseBackend() {
    if (Application::GetWindow() != nullptr) {
        if (auto sdl = SdlMixerAudioBackend::Open()) {
            return sdl;
        }
        Log::Warning("audio: no sound device, playing silently");
    }
    return std::make_unique<NullAudioBackend>();
}

} // namespace

AudioBackend& Audio::GetBackend() {
    AudioBackend*& backend = Current();
    if (backend == nullptr) {
        backend = ChooseBackend().release();
        Log::Info(std::string("audio: ") + std::string(backend->GetName()) + " backend");
    }
    return *backend;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    AudioBackend*& current = Current();
    delete current;
    current = backend ? backend.release() : new NullAudioBackend();
}

NullAudioBackend* Audio::GetNullBackend() {
    return dynamic_cast<NullAudioBackend*>(&GetBackend());
}

void Audio::PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, AudioPoint position, float volume) {
    (void)position;
    if (!clip) {
        return;
    }
    AudioBackend::VoiceStart start;
    start.clip = clip;
    start.volume = volume;
    GetBackend().StartVoice(start);
}

} // namespace Engine
