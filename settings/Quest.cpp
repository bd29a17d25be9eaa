/*
 * Maps a quest document and the records nested in it: sub-quests, their value objectives, and
 * rewards. Only Quest itself calls the document base's AddMappings; the nested types derive from
 * ServerObjectBase and list just their own keys.
 */
#include "settings/Quest.h"

namespace TarvoObjects {

void Quest::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"description", &Quest::description},
        {"category_id", &Quest::categoryId},
        {"quest_type", &Quest::questType},
        {"client_id", &Quest::clientId},
        {"status", &Quest::status},
        {"sub_quests", &Quest::subQuests},
        {"rewards", &Quest::rewards},
        {"unique_id", &Quest::uniqueID},
    });
}

void Quest::SubQuest::AddMappings() {
    AddMapping({
        {"description", &SubQuest::description},
        {"generated_id", &SubQuest::generatedId},
        {"value_objectives", &SubQuest::valueObjectives},
    });
}

void Quest::ValueObjective::AddMappings() {
    AddMapping({
        {"description", &ValueObjective::description},
        {"generated_id", &ValueObjective::generatedId},
        {"objective", &ValueObjective::objective},
        {"comparator", &ValueObjective::comparator},
        {"value", &ValueObjective::objectValue},
        {"accumulates", &ValueObjective::accumulates},
    });
}

// Key and field names part here: value fills rewardAmount and resource_code fills rewardType.
// ValueObjective uses the key value too, for objectValue, but each class has its own table.
void Quest::Reward::AddMappings() {
    AddMapping({
        {"bonus", &Reward::bonus},
        {"value", &Reward::rewardAmount},
        {"resource_code", &Reward::rewardType},
        {"resource_object_type", &Reward::resourceObjectType},
    });
}

} // namespace TarvoObjects
