#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace Core::Audio {

// The game's sounds, made from notes rather than shipped as files: soft tones, clicks, chimes and a
// quiet music loop. Made once, on first use, and the same on every run.
class GameSoundLibrary {
public:
    // The looping background music; nothing starts it by itself.
    static constexpr const char* MUSIC_LOOP = "MUSIC_LOOP";

    // Every sound's name, in the clip group's order: the sound table's 55 entries first.
    static const std::vector<std::string>& Names();
    // Null for a name that is not one of them.
    static std::shared_ptr<const Engine::AudioClip> Get(std::string_view name);
};

} // namespace Core::Audio
