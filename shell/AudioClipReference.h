#pragma once

#include <memory>
#include <string>

namespace Engine {
class AudioClip;
}

namespace Core::Audio {

// One playable sound of the clip group, found by its name.
class AudioClipReference {
public:
    AudioClipReference() = default;
    // A named entry; the number is not kept.
    AudioClipReference(std::string clipName, int unused);

    // Absent: nothing plays.
    std::shared_ptr<const Engine::AudioClip> audioClip;
    // Multiplies every volume given at play time.
    float volume = 1.0f;
    std::string name;
    int id = -1;
    bool isMain = false;
};

} // namespace Core::Audio
