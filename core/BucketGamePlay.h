#pragma once

#include "core/BucketBase.h"

// Progress keeps the furthest level either side has unlocked.
class BucketGamePlay : public BucketBase {
public:
    static constexpr const char* LEVEL_UNLOCKED = "level_unlocked";
    static constexpr const char* LEVEL_PLAYED = "level_played";
    static constexpr const char* FIRST_UNDO = "first_undo";
    static constexpr const char* VIDEO_OFFERED = "video_offered";
    static constexpr const char* EXPERT_VIDEO_OFFERED_KEY = "expert_video_offered_key";
    static constexpr const char* FREE_UNDO_KEY = "free_undo_key";
    static constexpr const char* ROTATE_PRESSED = "rotate_pressed";
    // Declared but not registered: its value lives in the default bucket.
    static constexpr const char* FIRST_SHUFFLE = "first_shuffle";

    using BucketBase::BucketBase;

    void HandleBucketServerData(const JsonTable& data) override;
    void HandleLegacyServerData(const JsonTable& data) override;
};
