/*
 * Maps current_mutation_index onto the field that later limits what ClearQueue deletes.
 */
#include "backend/MutationHistoryData.h"

namespace TarvoObjects {

void MutationHistoryData::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({"current_mutation_index", &MutationHistoryData::currentMutationIndex});
}

} // namespace TarvoObjects
