#pragma once

#include <string_view>

namespace Core::Audio {
class AudioClipReference;
}

// The board's sounds: one-shots on the sound-effect channel at full volume.
class BoardSounds {
public:
    static constexpr int CHANNEL = 2;

    static void Play(const Core::Audio::AudioClipReference& clip);
    static void Play(std::string_view clipName);

    BoardSounds() = delete;
};
