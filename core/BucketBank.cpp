/*
 * Takes the server's integer under the "0" key when it is greater.
 */
#include "core/BucketBank.h"

namespace Core {

void BucketBank::HandleBucketServerData(const JsonTable& data) {
    CompareKeysGreater(data, BANK_CURRENCY_AMMOUNT, "0");
}

} // namespace Core
