#pragma once

#include "core/Event.h"

#include <functional>
#include <string>

// The rewarded videos as the economy's screens need them: whether one can be shown at a location,
// showing one, and hearing when availability changes. The advertising manager fills these in; until
// it does, no video is ever available.
class RewardedVideos {
public:
    // The outcome handed to the caller, numbered as the advertising manager numbers it.
    enum class VideoResult { Failed = 0, FailedNoInternet = 1, Skipped = 2, Finished = 3 };

    static constexpr const char* LOCATION_WATCH_VIDEO_FOR_COINS = "ad_for_coins";
    static constexpr const char* LOCATION_POPUP_NO_LIVES = "popup_no_lives";

    static inline std::function<bool(const std::string& location)> CanShowUserRequestedAd;
    static inline std::function<void(std::function<void(VideoResult)> onFinish, const std::string& location)>
        ShowUserRequestedAd;
    static inline Core::Events::Event<bool> AvailabilityChanged;

    static bool CanShow(const std::string& location) {
        return CanShowUserRequestedAd && CanShowUserRequestedAd(location);
    }
    // Without a video source the caller hears Failed, so nothing waits for ever.
    static void Show(std::function<void(VideoResult)> onFinish, const std::string& location) {
        if (ShowUserRequestedAd) {
            ShowUserRequestedAd(std::move(onFinish), location);
        } else if (onFinish) {
            onFinish(VideoResult::Failed);
        }
    }

    RewardedVideos() = delete;
};
