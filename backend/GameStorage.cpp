/*
 * Ties the record's fields to their JSON names, adding to the base class's mappings.
 */
#include "backend/GameStorage.h"

namespace TarvoObjects {

void GameStorage::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"stored_data", &GameStorage::data},
        {"storage_key", &GameStorage::storageKey},
    });
}

} // namespace TarvoObjects
