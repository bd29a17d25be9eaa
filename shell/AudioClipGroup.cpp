/*
 * Fills the clip list with its default names and finds entries by index or by a linear search on
 * the name. Lookups return copies, so a result stays valid when the list is changed afterwards.
 */
#include "shell/AudioClipGroup.h"

namespace Core::Audio {

void AudioClipGroup::Reset() {
    audioClips.clear();
    for (const char* clipName :
         {SFX_POPUP_APPEARS, SFX_PRESSED_STAR, SFX_NOT_NOW, SFX_CONFIRM, SFX_LEAVE_FEEDBACK,
          XP_CUSTOMIZE_ITEM_EQUIPPED, XP_AUDIO_BACK, XP_REROLL, XP_EQUIP_PRESSED}) {
        AudioClipReference entry;
        entry.name = clipName;
        audioClips.push_back(std::move(entry));
    }
}

AudioClipReference AudioClipGroup::GetClipAtIndex(int i) const {
    if (audioClips.empty()) {
        return AudioClipReference();
    }
    // With nine entries, 9 and -1 both give entry 0.
    if (i < 0 || static_cast<size_t>(i) >= audioClips.size()) {
        i = 0;
    }
    return audioClips[static_cast<size_t>(i)];
}

AudioClipReference AudioClipGroup::GetClipFromName(std::string_view s) const {
    for (const AudioClipReference& entry : audioClips) {
        if (entry.name == s) {
            return entry;
        }
    }
    return AudioClipReference();
}

} // namespace Core::Audio
