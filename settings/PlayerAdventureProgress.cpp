/*
 * Maps a level number and a Facebook id; the document base's AddMappings is not called.
 */
#include "settings/PlayerAdventureProgress.h"

namespace DorixServerObjects {

void PlayerAdventureProgress::AddMappings() {
    AddMapping({
        {"current_level", &PlayerAdventureProgress::currentLevel},
        {"facebook_id", &PlayerAdventureProgress::facebookId},
    });
}

} // namespace DorixServerObjects
