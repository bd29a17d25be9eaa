/*
 * Maps a fixed list of sound names to WAV files and loads each clip on first request. Get checks
 * the name, drops the cache if the folder has changed, and then returns the stored clip or makes
 * it. The folder setting and the cache are function-local statics, built on first use.
 */
#include "shell/GameSoundLibrary.h"

#include "engine/audio/AudioClip.h"
#include "shell/AudioClipGroup.h"
#include "shell/AudioClips.h"

#include <algorithm>
#include <map>

#ifndef DORIX_SOUND_DIR
// A relative default, resolved against the working directory, for builds that do not define the
// macro.
#define DORIX_SOUND_DIR "resources/Sounds"
#endif

namespace Core::Audio {
namespace {

// The names callers look up besides the sound table, in the clip group's order after it.
constexpr const char* OTHER_NAMES[] = {
    AudioClipGroup::SFX_POPUP_APPEARS,
    AudioClipGroup::SFX_PRESSED_STAR,
    AudioClipGroup::SFX_NOT_NOW,
    AudioClipGroup::SFX_CONFIRM,
    AudioClipGroup::SFX_LEAVE_FEEDBACK,
    AudioClipGroup::XP_CUSTOMIZE_ITEM_EQUIPPED,
    AudioClipGroup::XP_AUDIO_BACK,
    AudioClipGroup::XP_REROLL,
    AudioClipGroup::XP_EQUIP_PRESSED,
    "MENU_SELECT",
    "MENU_CANCEL",
    "BUTTON_POSITIVE",
    "BUTTON_BACK",
    "GIFT_BOX_SQUEEZE",
    "GIFT_BOX_FALLS",
    "AUDIO_NO_THANKS",
    "fill_xp",
    "double_xp",
    GameSoundLibrary::MUSIC_LOOP,
    GameSoundLibrary::XP_BAR_FILL_LOOP,
};

std::filesystem::path& FolderSetting() {
    static std::filesystem::path s_folder = DORIX_SOUND_DIR;
    return s_folder;
}

// Holds the folder its clips came from beside the clips, so Get can tell when the setting has
// moved on. The transparent std::less<> allows lookup by string_view without building a string.
struct Library {
    std::filesystem::path folder;
    std::map<std::string, std::shared_ptr<const Engine::AudioClip>, std::less<>> clips;
};

Library& TheLibrary() {
    static Library s_library;
    return s_library;
}

} // namespace

// Built once. The sound table goes in first, so entry i of AudioClips::NAMES is also entry i here.
const std::vector<std::string>& GameSoundLibrary::Names() {
    static const std::vector<std::string> s_names = [] {
        std::vector<std::string> names(AudioClips::NAMES.begin(), AudioClips::NAMES.end());
        names.insert(names.end(), std::begin(OTHER_NAMES), std::end(OTHER_NAMES));
        return names;
    }();
    return s_names;
}

std::string GameSoundLibrary::FileName(std::string_view name) {
    return std::string(name) + ".wav";
}

std::filesystem::path GameSoundLibrary::Folder() {
    return FolderSetting();
}

// Only records the folder; the cache is cleared by the next Get for a known name. Clips that
// callers still hold survive through their shared_ptr.
void GameSoundLibrary::SetFolder(std::filesystem::path folder) {
    FolderSetting() = std::move(folder);
}

std::shared_ptr<const Engine::AudioClip> GameSoundLibrary::Get(std::string_view name) {
    const std::vector<std::string>& names = Names();
    // Unknown names stop here, before any path is built or anything is cached.
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        return nullptr;
    }
    Library& library = TheLibrary();
    if (library.folder != FolderSetting()) {
        library.clips.clear();
        library.folder = FolderSetting();
    }
    auto it = library.clips.find(name);
    if (it == library.clips.end()) {
        // MUSIC_LOOP, for example, loads MUSIC_LOOP.wav from the folder. Whatever FromFile returns
        // is stored, so the file is not tried again until the folder changes.
        it = library.clips
                 .emplace(std::string(name),
                          Engine::AudioClip::FromFile(std::string(name), library.folder / FileName(name)))
                 .first;
    }
    return it->second;
}

} // namespace Core::Audio
