#pragma once

#include <memory>

namespace Engine {

class AudioBackend;
class AudioClip;
class NullAudioBackend;

// A point in the world for positional playback. Sound is stereo without panning here, so the point
// is only carried along.
struct AudioPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// The audio backend in force. Chosen on first use: SDL_mixer when the application has a window and
// the sound device opens, else the null recording backend (headless runs, tests, no device).
class Audio {
public:
    static AudioBackend& GetBackend();
    // The sound device through SDL_mixer, else (said once, at info level) the null backend.
    static std::unique_ptr<AudioBackend> OpenDeviceOrSilence();
    // Null puts in a fresh null backend. Voices of the old backend are gone with it.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    // The backend when it is the null one, else null.
    static NullAudioBackend* GetNullBackend();

    // The listener's volume (0 to 1), over every voice; kept when the backend is replaced.
    static float ListenerVolume();
    static void SetListenerVolume(float volume);

    // Fire-and-forget: plays the clip once outside every mixer group.
    static void PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, AudioPoint position,
                                float volume = 1.0f);
};

} // namespace Engine
