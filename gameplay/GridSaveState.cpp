/*
 * Converts the board's cells to save text and back. An entry is tied to its cell by position
 * alone, so both directions produce exactly one entry per cell, and a default DiceState fills the
 * place of a cell that has no die.
 */
#include "gameplay/GridSaveState.h"

#include "backend/JSON.h"
#include "backend/JsonValue.h"

std::string GridSaveState::ToJson(const std::vector<std::optional<DiceState>>& cells) {
    // The compact form of the plain record, member by member; written every turn, so without a tree.
    std::string json;
    // The fixed text of an entry takes 33 characters with its comma, which leaves 11 for the three
    // numbers. Longer numbers only make the string grow.
    json.reserve(16 + cells.size() * 44);
    json += "{\"state\":[";
    bool first = true;
    for (const std::optional<DiceState>& cell : cells) {
        const DiceState state = cell.value_or(DiceState{});
        if (!first) {
            json += ',';
        }
        first = false;
        json += "{\"number\":";
        json += std::to_string(state.number);
        json += ",\"shape\":";
        json += std::to_string(state.shape);
        json += ",\"rotation\":";
        json += std::to_string(state.rotation);
        json += '}';
    }
    json += "]}";
    return json;
}

std::optional<std::vector<DiceState>> GridSaveState::FromJson(std::string_view json) {
    const JsonValue root = JSON::JsonDecode(json);
    const JsonTable* table = root.AsTable();
    const JsonValue* state = table != nullptr ? table->Find(STATE_KEY) : nullptr;
    const JsonList* list = state != nullptr ? state->AsList() : nullptr;
    if (list == nullptr) {
        return std::nullopt;
    }
    std::vector<DiceState> cells;
    cells.reserve(list->Size());
    for (const JsonValue& entry : *list) {
        const JsonTable* cell = entry.AsTable();
        // An unreadable entry is filled in, not skipped: dropping it would move every later die
        // one cell forward.
        std::optional<DiceState> read = cell != nullptr ? DiceState::FromTable(*cell) : std::nullopt;
        cells.push_back(read.value_or(DiceState{}));
    }
    return cells;
}
