/*
 * Builds the sub-keys for a cell's saved values and reads those values with a fallback to an older
 * sub-key. Each typed getter passes its reader and two different defaults to WithFallback, which
 * tries the new sub-key, then the legacy one. Present decides whether a key exists by reading it
 * twice, so an absent value comes back as none and not as a default.
 */
#include "gameplay/CellSaveKeys.h"

#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/LevelManager.h"

namespace {

// The save answers with the default for an absent key, so a key is there exactly when two different
// defaults give the same answer.
template <class T, class Read>
std::optional<T> Present(Read read, T a, T b) {
    // With defaults 0 and 1, a stored 1 reads 1 twice and is present; an absent key reads 0, then
    // 1, and gives none.
    const T first = read(a);
    return first == read(b) ? std::optional<T>(first) : std::nullopt;
}

// a and b must differ, or an absent key would look present.
template <class T, class Read>
std::optional<T> WithFallback(Read read, std::string_view key, const std::string& subKey,
                              const std::string& legacySubKey, T a, T b) {
    if (auto value = Present<T>([&](T d) { return read(key, subKey, d); }, a, b)) {
        return value;
    }
    return Present<T>([&](T d) { return read(key, legacySubKey, d); }, a, b);
}

} // namespace

std::string CellSaveKeys::SubKey(int cellIndex, int undoSlot) {
    // Level 7, cell 1, slot 12 gives "7_1_12".
    return std::to_string(GamePlaySaveManager::GetLevelNumber()) + "_" + std::to_string(cellIndex) + "_" +
           std::to_string(undoSlot);
}

std::string CellSaveKeys::LegacyEffectSubKey(int cellIndex, int undoSlot) {
    return GamePlaySaveManager::SubKey(cellIndex, undoSlot);
}

std::string CellSaveKeys::LegacyWasSetSubKey(int cellIndex, int undoSlot) {
    const LevelManager* levels = LevelManager::Instance();
    const auto level = levels != nullptr ? levels->GetCurrentLevel() : nullptr;
    // With no manager or no current level the number is 0, as in "0_1_12".
    return std::to_string(level ? level->levelNumber : 0) + "_" + std::to_string(cellIndex) + "_" +
           std::to_string(undoSlot);
}

std::optional<std::string> CellSaveKeys::GetString(std::string_view key, const std::string& subKey,
                                                   const std::string& legacySubKey) {
    return WithFallback<std::string>(
        [](std::string_view k, const std::string& s, const std::string& d) {
            return GamePlaySaveManager::GetString(k, s, d);
        },
        key, subKey, legacySubKey, std::string(), std::string("-"));
}

std::optional<int> CellSaveKeys::GetInt(std::string_view key, const std::string& subKey,
                                        const std::string& legacySubKey) {
    return WithFallback<int>(
        [](std::string_view k, const std::string& s, int d) { return GamePlaySaveManager::GetInt(k, s, d); },
        key, subKey, legacySubKey, 0, 1);
}

std::optional<bool> CellSaveKeys::GetBool(std::string_view key, const std::string& subKey,
                                          const std::string& legacySubKey) {
    // A stored false still counts as present: both reads give false, where an absent key gives
    // false, then true.
    return WithFallback<bool>([](std::string_view k, const std::string& s,
                                 bool d) { return GamePlaySaveManager::GetBool(k, std::string_view(s), d); },
                              key, subKey, legacySubKey, false, true);
}
