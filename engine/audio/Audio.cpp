/*
 * Keeps the process-wide backend and the listener volume, creating the backend when GetBackend is
 * first called. Whichever way a backend comes into force, through GetBackend or SetBackend, it is
 * given the stored volume at once.
 */
#include "engine/audio/Audio.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"

#include <algorithm>
#include <string>

namespace Engine {
namespace {

// Never destroyed: sources may stop their voices while the process shuts down.
AudioBackend*& Current() {
    static AudioBackend* s_backend = nullptr;
    return s_backend;
}

float& Listener() {
    static float s_volume = 1.0f;
    return s_volume;
}

} // namespace

std::unique_ptr<AudioBackend> Audio::OpenDeviceOrSilence() {
    std::string error;
    if (auto sdl = SdlMixerAudioBackend::Open(&error)) {
        Log::Info("audio: " + std::string(sdl->GetName()) + " backend");
        return sdl;
    }
    // A machine without sound is not a fault: the game plays on, silently.
    Log::Info("audio: no sound device, sound is off (" + error + ")");
    return std::make_unique<NullAudioBackend>();
}

AudioBackend& Audio::GetBackend() {
    AudioBackend*& backend = Current();
    if (backend == nullptr) {
        // The choice sticks: a window opened after the first call does not replace the null
        // backend; SetBackend does.
        if (Application::GetWindow() != nullptr) {
            backend = OpenDeviceOrSilence().release();
        } else {
            backend = new NullAudioBackend();
            Log::Info("audio: null backend");
        }
        backend->SetMasterGain(Listener());
    }
    return *backend;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    AudioBackend*& current = Current();
    // Before first use the pointer is null, and deleting null does nothing.
    delete current;
    current = backend ? backend.release() : new NullAudioBackend();
    current->SetMasterGain(Listener());
}

float Audio::ListenerVolume() {
    return Listener();
}

void Audio::SetListenerVolume(float volume) {
    // Stored before the backend is fetched, so one created by this very call already starts with
    // the new volume.
    Listener() = std::clamp(volume, 0.0f, 1.0f);
    GetBackend().SetMasterGain(Listener());
}

NullAudioBackend* Audio::GetNullBackend() {
    // Asking goes through GetBackend, so it can itself create the backend.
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
    // The voice id is dropped, so the caller has no handle to stop or change this sound.
    GetBackend().StartVoice(start);
}

} // namespace Engine
