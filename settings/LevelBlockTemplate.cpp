/*
 * Registers the server keys of a block template's three fields on top of the base document's
 * mappings.
 */
#include "settings/LevelBlockTemplate.h"

namespace DorixServerObjects {

void LevelBlockTemplate::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"effect", &LevelBlockTemplate::effect},
        {"direction", &LevelBlockTemplate::direction},
        {"value", &LevelBlockTemplate::value},
    });
}

} // namespace DorixServerObjects
