/*
 * Gives both kinds of server data the same greater-value comparison on the unlocked level.
 */
#include "core/BucketGamePlay.h"

void BucketGamePlay::HandleBucketServerData(const JsonTable& data) {
    CompareKeysGreater(data, LEVEL_UNLOCKED, "");
}

void BucketGamePlay::HandleLegacyServerData(const JsonTable& data) {
    CompareKeysGreater(data, LEVEL_UNLOCKED, "");
}
