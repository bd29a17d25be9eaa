#pragma once

#include "core/BucketBase.h"

// The usage statistics; the per-version counters start again with each new version.
class BucketUseStats : public BucketBase {
public:
    static constexpr const char* STATS_SESSION_COUNT_THIS_VERSION =
        SaveKeys::UseStats::STATS_SESSION_COUNT_THIS_VERSION;
    static constexpr const char* STATS_BOOT_COUNT_THIS_VERSION =
        SaveKeys::UseStats::STATS_BOOT_COUNT_THIS_VERSION;

    using BucketBase::BucketBase;

    void ProcessDataFromDisk() override;
};
