#pragma once

#include "core/BucketKeyTable.h"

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
    static constexpr const char* GRID_STATE = SaveKeys::GridCreator::GRID_STATE;
    static constexpr const char* CURRENT_UNDO = SaveKeys::GridCreator::CURRENT_UNDO;
    static constexpr const char* GAME_IN_PROGRESS_KEY = SaveKeys::GridCreator::GAME_IN_PROGRESS_KEY;
    static constexpr const char* TRAY_STATE = SaveKeys::DiceTray::TRAY_STATE;
    static constexpr const char* TRAY_SAVED = SaveKeys::DiceTray::TRAY_SAVED;
    static constexpr const char* NUM_ROTATES_USED = SaveKeys::DiceTray::NUM_ROTATES_USED;
    static constexpr const char* TEMP_SCORE = SaveKeys::ScoreBar::TEMP_SCORE;
    static constexpr const char* TEMP_DORIX = SaveKeys::ScoreBar::TEMP_DORIX;
    static constexpr const char* COINS_EARNED = SaveKeys::Unregistered::COINS_EARNED;
    static constexpr const char* GAME_TIME = SaveKeys::ScoreBar::GAME_TIME;
    static constexpr const char* TIME_STAMP_STARTED = SaveKeys::ScoreBar::TIME_STAMP_STARTED;
    static constexpr const char* HIGHSCORE = SaveKeys::ScoreBar::HIGHSCORE;
    static constexpr const char* GAMES_PLAYED = SaveKeys::ScoreBar::GAMES_PLAYED;
    static constexpr const char* TIMES_BEATEN_HIGHSCORE = SaveKeys::ScoreBar::TIMES_BEATEN_HIGHSCORE;
    static constexpr const char* CHALLENGES_BEATEN = SaveKeys::ScoreBar::CHALLENGES_BEATEN;
    static constexpr const char* VIDEO_OFFERED = SaveKeys::GamePlay::VIDEO_OFFERED;
    static constexpr const char* EXPERT_VIDEO_OFFERED_KEY = SaveKeys::GamePlay::EXPERT_VIDEO_OFFERED_KEY;
    static constexpr const char* FIRST_SHUFFLE = SaveKeys::Unregistered::FIRST_SHUFFLE;
    static constexpr const char* UNDO_COIN_COST_INDEX_ENDLESS =
        SaveKeys::GridCreator::UNDO_COIN_COST_INDEX_ENDLESS;
    static constexpr const char* UNDO_COIN_COST_INDEX_ADVENTURE =
        SaveKeys::GridCreator::UNDO_COIN_COST_INDEX_ADVENTURE;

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
