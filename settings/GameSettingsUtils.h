#pragma once

#include "core/SingletonBehaviour.h"

#include <cstdint>

// Rules the gameplay screen derives from the settings (the timed ad popup, the free undo of no-ads
// buyers), the local reminders scheduled while the game is in the background, and the interstitial
// location names the server's per-location entries must carry.
class GameSettingsUtils : public Core::Utils::SingletonBehaviour<GameSettingsUtils> {
public:
    static constexpr const char* BEFORE_GAME_OVER_POPUP = "int_before_game_over_popup";
    static constexpr const char* GAME_OVER_RETRY = "DefaultInterstitial";
    static constexpr const char* GAME_OVER_HOME = "DefaultInterstitial";
    static constexpr const char* PAUSE_RETRY = "DefaultInterstitial";
    static constexpr const char* PAUSE_QUIT = "DefaultInterstitial";
    static constexpr const char* NEXT_LEVEL = "DefaultInterstitial";
    static constexpr const char* INTERSTITIAL_START_DELAY = "interstitial_start_delay";
    static constexpr const char* BANNER_REFRESH_TIMER = "banner_refresh_timer";
    // Raw key-value store counters of the gameplay screen.
    static constexpr const char* GAMES_SINCE_LAST_INTERSTITIAL = "games_since_last_interstitial";
    static constexpr const char* CHALLENGES_SINCE_LAST_INTERSTITIAL = "challenges_since_last_interstitial";
    static constexpr const char* NO_ADS_GIVES_FREE_UNDO_FOREVER_VERSION = "1.5.2";

    static GameSettingsUtils* Instance() { return SingletonBehaviour::Instance(); }

    static bool CanDisplayTimedAdPopup(std::int64_t cumulativeGameTime, std::int64_t currentGameTime,
                                       int turnsCompleted);
    static bool ShouldGiveFreeUndo();
    static float GetShifterBlockSpeed();

    // Schedules the reminders when going to the background and cancels them all on return.
    void OnAppPause(bool paused) override;

protected:
    void Init() override {}
};
