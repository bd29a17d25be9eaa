#pragma once

#include <optional>
#include <string>
#include <string_view>

// The keys a cell keeps per undo slot. They carry the level number (endless -1, expert -2) and a
// separator on each side of the cell index: without them cell 1 in slot 12 and cell 11 in slot 2
// share a key once there are ten or more slots, and the endless and expert games overwrite each
// other. Saves made before the change used the older forms, which are read when the new key is
// absent so that a game in progress survives the update.
class CellSaveKeys {
public:
    // L "_" cell "_" slot, with L the current level number.
    static std::string SubKey(int cellIndex, int undoSlot);
    // The re-roll and warp cells' older form: cell and slot joined.
    static std::string LegacyEffectSubKey(int cellIndex, int undoSlot);
    // The set-this-turn flag's older form: the level record's own number, which endless and expert
    // records lack.
    static std::string LegacyWasSetSubKey(int cellIndex, int undoSlot);

    // The value under key + subKey, else under key + legacySubKey, else none.
    static std::optional<std::string> GetString(std::string_view key, const std::string& subKey,
                                                const std::string& legacySubKey);
    static std::optional<int> GetInt(std::string_view key, const std::string& subKey,
                                     const std::string& legacySubKey);
    static std::optional<bool> GetBool(std::string_view key, const std::string& subKey,
                                       const std::string& legacySubKey);

    CellSaveKeys() = delete;
};
