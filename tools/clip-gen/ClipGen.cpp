// Makes the game's sounds from their notes into WAV files, once, at build time:
//   clip-gen OUTPUT_FOLDER
// One file per name of the sound library; a name without a recipe fails the build.

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "shell/GameSoundLibrary.h"
#include "tools/clip-gen/SoundRecipes.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clip-gen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "clip-gen: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    for (const std::string& name : Core::Audio::GameSoundLibrary::Names()) {
        const auto clip = ClipGen::RenderSound(name);
        if (!clip) {
            std::fprintf(stderr, "clip-gen: no recipe for the sound %s\n", name.c_str());
            return 1;
        }
        const std::filesystem::path file = folder / Core::Audio::GameSoundLibrary::FileName(name);
        if (!Engine::WavFile::Write(file, *clip)) {
            std::fprintf(stderr, "clip-gen: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
