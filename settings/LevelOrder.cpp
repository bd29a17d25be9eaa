/*
 * Adds the id list's server key to the base document's mappings.
 */
#include "settings/LevelOrder.h"

namespace TarvoObjects {

void LevelOrder::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"ordered_level_ids", &LevelOrder::orderedLevelIds},
    });
}

} // namespace TarvoObjects
