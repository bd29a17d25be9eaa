#pragma once

#include "core/BucketBase.h"

// Progress keeps the furthest level either side has unlocked.
class BucketGamePlay : public BucketBase {
public:
    static constexpr const char* LEVEL_UNLOCKED = SaveKeys::GamePlay::LEVEL_UNLOCKED;
    static constexpr const char* LEVEL_PLAYED = SaveKeys::GamePlay::LEVEL_PLAYED;
    static constexpr const char* FIRST_UNDO = SaveKeys::GamePlay::FIRST_UNDO;
    static constexpr const char* VIDEO_OFFERED = SaveKeys::GamePlay::VIDEO_OFFERED;
    static constexpr const char* EXPERT_VIDEO_OFFERED_KEY = SaveKeys::GamePlay::EXPERT_VIDEO_OFFERED_KEY;
    static constexpr const char* FREE_UNDO_KEY = SaveKeys::GamePlay::FREE_UNDO_KEY;
    static constexpr const char* ROTATE_PRESSED = SaveKeys::GamePlay::ROTATE_PRESSED;
    // Declared but not registered: its value lives in the default bucket.
    static constexpr const char* FIRST_SHUFFLE = SaveKeys::Unregistered::FIRST_SHUFFLE;

    using BucketBase::BucketBase;

    void HandleBucketServerData(const JsonTable& data) override;
    void HandleLegacyServerData(const JsonTable& data) override;
};
