/*
 * Names the places in the game that offer a rewarded video. AdsManager passes the text unchanged
 * to the provider and into its analytics events, so changing a value changes both.
 */
#pragma once

namespace Core::Ads {

// The rewarded-video locations callers pass to the advertising manager.
class AdLocations {
public:
    static constexpr const char* LOCATION_UNDO = "undo";
    static constexpr const char* LOCATION_TIMED_AD = "timed_ad";
    static constexpr const char* LOCATION_GAME_OVER_CONTINUE = "game_over_continue";
    // Written gameover, without the underscore of game_over_continue, so the text cannot be worked
    // out from the constant's name.
    static constexpr const char* LOCATION_GAME_OVER_DOUBLE_COINS = "gameover_double_coins";
    static constexpr const char* LOCATION_SEASONAL_DOUBLE_DORIX = "seasonal_double_dorix";
    static constexpr const char* LOCATION_WATCH_VIDEO_FOR_COINS = "ad_for_coins";
    static constexpr const char* LOCATION_POPUP_NO_LIVES = "popup_no_lives";
    static constexpr const char* LOCATION_SHUFFLE = "reward_ad_shuffle";
    static constexpr const char* LOCATION_ROTATE = "reward_ad_rotate";
    static constexpr const char* LOCATION_DAILY_ROLL_DOUBLE_COINS = "dailyroll_double_coins";

    AdLocations() = delete;
};

} // namespace Core::Ads
