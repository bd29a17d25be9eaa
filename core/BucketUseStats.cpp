/*
 * Writes zero to two stored counters, but only when BucketStats reports a new version.
 */
#include "core/BucketUseStats.h"

#include "core/BucketStats.h"

void BucketUseStats::ProcessDataFromDisk() {
    if (BucketStats::IsNewVersion()) {
        SetValue(STATS_SESSION_COUNT_THIS_VERSION, JsonValue(0));
        SetValue(STATS_BOOT_COUNT_THIS_VERSION, JsonValue(0));
    }
}
