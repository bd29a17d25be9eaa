/*
 * Routes each game value to one of two stores, picked from the current level number at the moment
 * of the call. Levels from 0 up use an in-memory table shared by the whole class, while negative
 * ones pass straight to SaveDataManager. The short overloads forward to the ones with a sub-key,
 * where the choice is made. Since nothing is copied between the stores, a value written in one
 * mode is not found in the other. The undo cost index bypasses the table.
 */
#include "gameplay/GamePlaySaveManager.h"

#include "core/SaveDataManager.h"
#include "gameplay/LevelManager.h"

using Core::Utils::SaveDataManager;

std::string GamePlaySaveManager::SubKey(int first) {
    return std::to_string(first);
}

std::string GamePlaySaveManager::SubKey(int first, int second) {
    return std::to_string(first) + std::to_string(second);
}

// A minus sign is kept as part of the number: -1, 3 and 12 give "-1312". Saved values are found by
// this text, so writer and reader must pass the same parts in the same order.
std::string GamePlaySaveManager::SubKey(int first, int second, int third) {
    return std::to_string(first) + std::to_string(second) + std::to_string(third);
}

// Without a level manager the game counts as endless, so values go to the persistent store.
int GamePlaySaveManager::GetLevelNumber() {
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr ? levels->GetLevelNumber() : LevelManager::ENDLESS_MODE_LEVEL_NUMBER;
}

bool GamePlaySaveManager::IsChallenge() {
    // Level 0 is already an adventure level.
    return GetLevelNumber() >= 0;
}

template <class T>
T GamePlaySaveManager::Read(std::string_view key, std::string_view subKey, T defaultValue) {
    std::string full(key);
    full.append(subKey);
    // A lookup with find leaves the table unchanged when the key is absent; indexing would add an
    // entry.
    const auto it = s_hashtableChallengeData.find(full);
    if (it == s_hashtableChallengeData.end()) {
        return defaultValue;
    }
    // A value read as another type than it was written with is not there.
    const T* value = std::get_if<T>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

// T in Read has to be one of the alternatives of Value, and the type passed here decides which one
// is stored.
void GamePlaySaveManager::Write(std::string_view key, std::string_view subKey, Value value) {
    std::string full(key);
    full.append(subKey);
    // Replaces an earlier value under the same key even if it had another type.
    s_hashtableChallengeData.insert_or_assign(std::move(full), std::move(value));
}

void GamePlaySaveManager::SetString(std::string_view key, std::string_view value) {
    SetString(key, {}, value);
}

void GamePlaySaveManager::SetString(std::string_view key, std::string_view subKey, std::string_view value) {
    if (IsChallenge()) {
        // The table needs its own copy of the text, because the caller's view may not outlive the
        // call.
        Write(key, subKey, std::string(value));
    } else {
        SaveDataManager::SetString(key, subKey, value);
    }
}

void GamePlaySaveManager::SetInt(std::string_view key, int32_t value) {
    SetInt(key, {}, value);
}

void GamePlaySaveManager::SetInt(std::string_view key, std::string_view subKey, int32_t value) {
    if (IsChallenge()) {
        Write(key, subKey, value);
    } else {
        SaveDataManager::SetInt(key, subKey, value);
    }
}

void GamePlaySaveManager::SetLong(std::string_view key, int64_t value) {
    SetLong(key, {}, value);
}

void GamePlaySaveManager::SetLong(std::string_view key, std::string_view subKey, int64_t value) {
    if (IsChallenge()) {
        // Stored as a 64-bit value, which GetLong can read back but GetInt cannot.
        Write(key, subKey, value);
    } else {
        SaveDataManager::SetLong(key, subKey, value);
    }
}

void GamePlaySaveManager::SetFloat(std::string_view key, float value) {
    SetFloat(key, {}, value);
}

void GamePlaySaveManager::SetFloat(std::string_view key, std::string_view subKey, float value) {
    if (IsChallenge()) {
        Write(key, subKey, value);
    } else {
        SaveDataManager::SetFloat(key, subKey, value);
    }
}

void GamePlaySaveManager::SetBool(std::string_view key, bool value) {
    SetBool(key, std::string_view(), value);
}

void GamePlaySaveManager::SetBool(std::string_view key, std::string_view subKey, bool value) {
    if (IsChallenge()) {
        Write(key, subKey, value);
    } else {
        SaveDataManager::SetBool(key, subKey, value);
    }
}

std::string GamePlaySaveManager::GetString(std::string_view key, std::string_view defaultValue) {
    return GetString(key, {}, defaultValue);
}

std::string GamePlaySaveManager::GetString(std::string_view key, std::string_view subKey,
                                           std::string_view defaultValue) {
    if (IsChallenge()) {
        // The default becomes a std::string because Read looks for exactly that type in the table.
        return Read<std::string>(key, subKey, std::string(defaultValue));
    }
    return SaveDataManager::GetString(key, subKey, defaultValue);
}

int32_t GamePlaySaveManager::GetInt(std::string_view key, int32_t defaultValue) {
    return GetInt(key, {}, defaultValue);
}

int32_t GamePlaySaveManager::GetInt(std::string_view key, std::string_view subKey, int32_t defaultValue) {
    if (IsChallenge()) {
        return Read<int32_t>(key, subKey, defaultValue);
    }
    return SaveDataManager::GetInt(key, subKey, defaultValue);
}

int64_t GamePlaySaveManager::GetLong(std::string_view key, int64_t defaultValue) {
    return GetLong(key, {}, defaultValue);
}

int64_t GamePlaySaveManager::GetLong(std::string_view key, std::string_view subKey, int64_t defaultValue) {
    if (IsChallenge()) {
        // The type must match the write: in an adventure level, SetInt with 7 followed by GetLong
        // with default 0 gives 0.
        return Read<int64_t>(key, subKey, defaultValue);
    }
    return SaveDataManager::GetLong(key, subKey, defaultValue);
}

float GamePlaySaveManager::GetFloat(std::string_view key, float defaultValue) {
    return GetFloat(key, {}, defaultValue);
}

float GamePlaySaveManager::GetFloat(std::string_view key, std::string_view subKey, float defaultValue) {
    if (IsChallenge()) {
        return Read<float>(key, subKey, defaultValue);
    }
    return SaveDataManager::GetFloat(key, subKey, defaultValue);
}

bool GamePlaySaveManager::GetBool(std::string_view key, bool defaultValue) {
    // The view is spelled out because empty braces would select the const char* overload and build
    // a view from a null pointer.
    return GetBool(key, std::string_view(), defaultValue);
}

bool GamePlaySaveManager::GetBool(std::string_view key, std::string_view subKey, bool defaultValue) {
    if (IsChallenge()) {
        return Read<bool>(key, subKey, defaultValue);
    }
    return SaveDataManager::GetBool(key, subKey, defaultValue);
}

// Clears the in-memory table whatever the current mode; values in the persistent store stay.
void GamePlaySaveManager::ResetForNewGame() {
    s_hashtableChallengeData.clear();
}

// Each mode has its own key in the persistent store, so the adventure index survives
// ResetForNewGame. It starts at 0 when nothing was saved.
int GamePlaySaveManager::GetUndoCoinCostIndex() {
    return SaveDataManager::GetInt(
        IsChallenge() ? UNDO_COIN_COST_INDEX_ADVENTURE : UNDO_COIN_COST_INDEX_ENDLESS, 0);
}

void GamePlaySaveManager::SetUndoCoinCostIndex(int index) {
    // The key choice must match the one in GetUndoCoinCostIndex, or the index would be read from
    // the other mode's entry.
    SaveDataManager::SetInt(IsChallenge() ? UNDO_COIN_COST_INDEX_ADVENTURE : UNDO_COIN_COST_INDEX_ENDLESS,
                            index);
}
