/*
 * Names the keys of this bucket and the keys its old counters move to. The store calls the
 * transfer while loading, after the buckets have been read, and passes itself in so that values
 * can reach another bucket.
 */
#pragma once

#include "core/BucketBase.h"

namespace Core {

// Its session counters moved to the usage statistics; old saves are carried over once.
class BucketSpecialOffer : public BucketBase {
public:
    // This key and the next three are the old names; the transfer reads and then deletes them.
    static constexpr const char* SESSION_COUNT = SaveKeys::SpecialOffer::SESSION_COUNT;
    static constexpr const char* BOOT_COUNT = SaveKeys::SpecialOffer::BOOT_COUNT;
    static constexpr const char* INSTALL_TIME = SaveKeys::SpecialOffer::INSTALL_TIME;
    static constexpr const char* SESSION_START_TIME = SaveKeys::SpecialOffer::SESSION_START_TIME;
    // The transfer leaves this key and the REPEAT_ keys alone.
    static constexpr const char* LAST_OFFER_TIME = SaveKeys::SpecialOffer::LAST_OFFER_TIME;
    static constexpr const char* REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN =
        SaveKeys::SpecialOffer::REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN;
    static constexpr const char* REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN =
        SaveKeys::SpecialOffer::REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN;
    static constexpr const char* REPEAT_COOLDOWN_LAST_SHOWN_TIME =
        SaveKeys::SpecialOffer::REPEAT_COOLDOWN_LAST_SHOWN_TIME;
    static constexpr const char* REPEAT_SHOWN_COUNT = SaveKeys::SpecialOffer::REPEAT_SHOWN_COUNT;

    // The new names, in the same order as the old ones above.
    static constexpr const char* STATS_SESSION_COUNT = SaveKeys::UseStats::STATS_SESSION_COUNT;
    static constexpr const char* STATS_BOOT_COUNT = SaveKeys::UseStats::STATS_BOOT_COUNT;
    static constexpr const char* STATS_INSTALL_TIME = SaveKeys::UseStats::STATS_INSTALL_TIME;
    static constexpr const char* STATS_SESSION_START_TIME = SaveKeys::UseStats::STATS_SESSION_START_TIME;

    using BucketBase::BucketBase;

    void TransferAnyKeysToAnotherBucket(Core::Utils::BucketStore& store) override;
};

} // namespace Core
