#pragma once

#include "shell/AudioClipReference.h"

#include <string_view>
#include <vector>

namespace Core::Audio {

// The game's sounds in one ordered list: the sound table's entries first, in table order, then every
// other name that callers look up.
class AudioClipGroup {
public:
    static constexpr const char* SFX_POPUP_APPEARS = "AUDIO_SFX_POPUP_APPEARS";
    static constexpr const char* SFX_PRESSED_STAR = "AUDIO_SFX_PRESSED_STAR";
    static constexpr const char* SFX_NOT_NOW = "AUDIO_SFX_NOT_NOW";
    static constexpr const char* SFX_CONFIRM = "AUDIO_SFX_CONFIRM";
    static constexpr const char* SFX_LEAVE_FEEDBACK = "AUDIO_SFX_LEAVE_FEEDBACK";
    static constexpr const char* XP_CUSTOMIZE_ITEM_EQUIPPED = "AUDIO_XP_CUSTOMIZE_ITEM_EQUIPPED";
    static constexpr const char* XP_AUDIO_BACK = "AUDIO_XP_AUDIO_BACK";
    static constexpr const char* XP_REROLL = "AUDIO_XP_REROLL";
    static constexpr const char* XP_EQUIP_PRESSED = "AUDIO_XP_EQUIP_PRESSED";

    std::vector<AudioClipReference> audioClips;

    // A newly authored group: the nine named entries above, in that order, without clips.
    void Reset();

    // An index outside the list is taken as 0; an empty list gives a reference without a clip.
    AudioClipReference GetClipAtIndex(int i) const;
    // The first entry of that exact name, else a reference without a clip.
    AudioClipReference GetClipFromName(std::string_view s) const;
};

} // namespace Core::Audio
