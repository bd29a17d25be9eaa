/*
 * Ties each server key to its field, after the base document has registered its own mappings.
 */
#include "settings/HighScoreObject.h"

namespace TarvoObjects {

void HighScoreObject::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"facebook_id", &HighScoreObject::facebookId},
        {"game_id", &HighScoreObject::gameId},
        {"player_id", &HighScoreObject::playerId},
        {"code", &HighScoreObject::code},
        {"score", &HighScoreObject::score},
    });
}

} // namespace TarvoObjects
