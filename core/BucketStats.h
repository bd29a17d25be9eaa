#pragma once

#include "core/BucketBase.h"

// The game's session counters; the per-version one starts again with each new version.
class BucketStats : public BucketBase {
public:
    static constexpr const char* SESSIONS_PLAYED = SaveKeys::Stats::SESSIONS_PLAYED;
    static constexpr const char* SESSIONS_PLAYED_THIS_VERSION = SaveKeys::Stats::SESSIONS_PLAYED_THIS_VERSION;

    using BucketBase::BucketBase;

    void ProcessDataFromDisk() override;

    // The back-end client's answer; false before the client exists (a store opened by a tool).
    static bool IsNewVersion();
};
