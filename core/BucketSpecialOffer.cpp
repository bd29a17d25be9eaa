/*
 * Moves four values to new keys through the store, which picks the bucket for each key. Each old
 * key is deleted once copied, so a second run skips it.
 */
#include "core/BucketSpecialOffer.h"

#include "core/BucketStore.h"

namespace Core {

void BucketSpecialOffer::TransferAnyKeysToAnotherBucket(Core::Utils::BucketStore& store) {
    if (HasKey(SESSION_COUNT)) {
        store.SetInt(STATS_SESSION_COUNT, "", store.GetInt(SESSION_COUNT, "", 0));
        store.DeleteKey(SESSION_COUNT);
    }
    if (HasKey(BOOT_COUNT)) {
        store.SetInt(STATS_BOOT_COUNT, "", store.GetInt(BOOT_COUNT, "", 0));
        store.DeleteKey(BOOT_COUNT);
    }
    // The two times use the long calls, which keep them as text.
    if (HasKey(INSTALL_TIME)) {
        store.SetLong(STATS_INSTALL_TIME, "", store.GetLong(INSTALL_TIME, "", 0));
        store.DeleteKey(INSTALL_TIME);
    }
    if (HasKey(SESSION_START_TIME)) {
        store.SetLong(STATS_SESSION_START_TIME, "", store.GetLong(SESSION_START_TIME, "", 0));
        store.DeleteKey(SESSION_START_TIME);
    }
}

} // namespace Core
