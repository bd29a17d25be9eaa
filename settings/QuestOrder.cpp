/*
 * Maps ordered_quest_ids to questLevelIDs after the document base's own mappings.
 */
#include "settings/QuestOrder.h"

namespace TarvoObjects {

void QuestOrder::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"ordered_quest_ids", &QuestOrder::questLevelIDs},
    });
}

} // namespace TarvoObjects
