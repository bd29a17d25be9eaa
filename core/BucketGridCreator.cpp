/*
 * Deletes loaded adventure boards and remembers their keys for the server load to ignore.
 */
#include "core/BucketGridCreator.h"

#include <string_view>

void BucketGridCreator::ProcessDataFromDisk() {
    const std::string_view stem = GRID_STATE;
    for (const auto& [key, value] : m_data) {
        (void)value;
        // grid_state12 is caught, while grid_state-1 and the bare stem stay.
        if (key.size() > stem.size() && key.starts_with(stem) && key[stem.size()] != '-') {
            m_keysToIgnoreOnServerLoad.insert(key);
        }
    }
    // A second pass, since erasing during the walk over m_data could invalidate its iterators.
    for (const std::string& key : m_keysToIgnoreOnServerLoad) {
        DeleteKey(key);
    }
}
