/*
 * Ties the JSON keys of a competition and its teams to the members that hold them; a key and its
 * member's type must change together with the server's format.
 */
#include "settings/Competition.h"

namespace DorixServerObjects {

void Competition::AddMappings() {
    // Keeps the document's own mappings alongside the ones added here.
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"start", &Competition::start},
        {"end", &Competition::end},
        {"teams", &Competition::teams},
        {"ms_remaining", &Competition::msRemaining},
        {"client_id", &Competition::clientID},
    });
}

void Competition::Team::AddMappings() {
    AddMapping({
        {"object_type", &Team::objectType},
        {"team_id", &Team::teamID},
        {"team_name", &Team::teamName},
        {"score", &Team::score},
    });
}

} // namespace DorixServerObjects
