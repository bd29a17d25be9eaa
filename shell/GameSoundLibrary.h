#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace Core::Audio {

// The game's sounds: soft tones, clicks, chimes and a quiet music loop, made from notes at build time
// (tools/clip-gen) into one WAV file per name in the build's resources. Nothing is read until a
// sound is played (and with the null backend only a file's header is). A clip is made once per name
// and kept, so every caller shares it.
class GameSoundLibrary {
public:
    // The looping background music; nothing starts it by itself.
    static constexpr const char* MUSIC_LOOP = "MUSIC_LOOP";
    // The experience bar's shimmer while it fills; a seamless loop.
    static constexpr const char* XP_BAR_FILL_LOOP = "XP_BAR_FILL_LOOP";

    // Every sound's name, in the clip group's order: the sound table's 55 entries first.
    static const std::vector<std::string>& Names();
    // Null for a name that is not one of them.
    static std::shared_ptr<const Engine::AudioClip> Get(std::string_view name);

    // The file of a sound in the folder.
    static std::string FileName(std::string_view name);
    // Where the files are: the build's resources/Sounds unless set (tests).
    static std::filesystem::path Folder();
    // Clips made before keep their file; later ones come from the new folder.
    static void SetFolder(std::filesystem::path folder);
};

} // namespace Core::Audio
