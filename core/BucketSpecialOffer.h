#pragma once

#include "core/BucketBase.h"

namespace Core {

// Its session counters moved to the usage statistics; old saves are carried over once.
class BucketSpecialOffer : public BucketBase {
public:
    static constexpr const char* SESSION_COUNT = "session_count";
    static constexpr const char* BOOT_COUNT = "boot_count";
    static constexpr const char* INSTALL_TIME = "install_time";
    static constexpr const char* SESSION_START_TIME = "session_start_time";
    static constexpr const char* LAST_OFFER_TIME = "last_offer_time";
    static constexpr const char* REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN = "repeat_cooldown_boots_at_last_shown";
    static constexpr const char* REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN =
        "repeat_cooldown_sessions_at_last_shown";
    static constexpr const char* REPEAT_COOLDOWN_LAST_SHOWN_TIME = "repeat_cooldown_last_shown_time";
    static constexpr const char* REPEAT_SHOWN_COUNT = "repeat_shown_count";

    static constexpr const char* STATS_SESSION_COUNT = "stats_session_count";
    static constexpr const char* STATS_BOOT_COUNT = "stats_boot_count";
    static constexpr const char* STATS_INSTALL_TIME = "stats_install_time";
    static constexpr const char* STATS_SESSION_START_TIME = "stats_session_start_time";

    using BucketBase::BucketBase;

    void TransferAnyKeysToAnotherBucket(Core::Utils::BucketStore& store) override;
};

} // namespace Core
