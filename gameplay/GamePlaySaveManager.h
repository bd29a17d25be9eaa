#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

// The game save of the board, the tray and the score. Endless and expert games (negative level
// numbers) go to the persistent save store; adventure games stay in memory for the life of one
// gameplay screen. A key with a sub-key is their plain concatenation.
class GamePlaySaveManager {
public:
    static constexpr const char* GRID_STATE = "grid_state";
    static constexpr const char* CURRENT_UNDO = "current_undo";
    static constexpr const char* GAME_IN_PROGRESS_KEY = "game_in_progress_key";
    static constexpr const char* TRAY_STATE = "tray_state_";
    static constexpr const char* TRAY_SAVED = "tray_saved_";
    static constexpr const char* NUM_ROTATES_USED = "num_rotates_used";
    static constexpr const char* TEMP_SCORE = "temp_score";
    static constexpr const char* TEMP_DORIX = "temp_dorix";
    static constexpr const char* COINS_EARNED = "coins_earned";
    static constexpr const char* GAME_TIME = "game_time";
    static constexpr const char* TIME_STAMP_STARTED = "time_stamp_started";
    static constexpr const char* HIGHSCORE = "highscore";
    static constexpr const char* GAMES_PLAYED = "games_played";
    static constexpr const char* TIMES_BEATEN_HIGHSCORE = "times_beaten_highscore";
    static constexpr const char* CHALLENGES_BEATEN = "challenges_beaten";
    static constexpr const char* VIDEO_OFFERED = "video_offered";
    static constexpr const char* EXPERT_VIDEO_OFFERED_KEY = "expert_video_offered_key";
    static constexpr const char* FIRST_SHUFFLE = "first_shuffle";
    static constexpr const char* UNDO_COIN_COST_INDEX_ENDLESS = "undo_coin_cost_index_endless";
    static constexpr const char* UNDO_COIN_COST_INDEX_ADVENTURE = "undo_coin_cost_index_adventure";

    // The stored form of key parts: decimal numbers joined without separators ("-1" and "3" give
    // "-13").
    static std::string SubKey(int first);
    static std::string SubKey(int first, int second);
    static std::string SubKey(int first, int second, int third);

    // The current level is an adventure level.
    static bool IsChallenge();
    static int GetLevelNumber();

    static void SetString(std::string_view key, std::string_view value);
    static void SetString(std::string_view key, std::string_view subKey, std::string_view value);
    static void SetInt(std::string_view key, int32_t value);
    static void SetInt(std::string_view key, std::string_view subKey, int32_t value);
    static void SetLong(std::string_view key, int64_t value);
    static void SetLong(std::string_view key, std::string_view subKey, int64_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetFloat(std::string_view key, std::string_view subKey, float value);
    static void SetBool(std::string_view key, bool value);
    static void SetBool(std::string_view key, std::string_view subKey, bool value);
    static void SetBool(std::string_view key, const char* value) = delete;

    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static std::string GetString(std::string_view key, std::string_view subKey,
                                 std::string_view defaultValue);
    static int32_t GetInt(std::string_view key, int32_t defaultValue);
    static int32_t GetInt(std::string_view key, std::string_view subKey, int32_t defaultValue);
    static int64_t GetLong(std::string_view key, int64_t defaultValue);
    static int64_t GetLong(std::string_view key, std::string_view subKey, int64_t defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static float GetFloat(std::string_view key, std::string_view subKey, float defaultValue);
    static bool GetBool(std::string_view key, bool defaultValue);
    static bool GetBool(std::string_view key, std::string_view subKey, bool defaultValue);
    // Without it a literal sub-key would pick the default-value overload through pointer-to-bool.
    static bool GetBool(std::string_view key, const char* subKey, bool defaultValue) {
        return GetBool(key, std::string_view(subKey), defaultValue);
    }

    // Forgets every adventure value: an adventure game never outlives its screen.
    static void ResetForNewGame();

    // Always in the save store, by mode rather than by level.
    static int GetUndoCoinCostIndex();
    static void SetUndoCoinCostIndex(int index);

    GamePlaySaveManager() = delete;

private:
    using Value = std::variant<int32_t, bool, float, int64_t, std::string>;

    template <class T>
    static T Read(std::string_view key, std::string_view subKey, T defaultValue);
    static void Write(std::string_view key, std::string_view subKey, Value value);

    static inline std::unordered_map<std::string, Value> s_hashtableChallengeData;
};
