/*
 * Turns a die's state into JSON and back, and works out its colour index. FromJson decodes the
 * text and hands the table to FromTable, which reads the members through ReadInt.
 */
#include "gameplay/DiceState.h"

#include "backend/JSON.h"
#include "backend/JsonValue.h"

namespace {

constexpr int INVALID = DiceState::INVALID_MEMBER;

} // namespace

// Absent and unusable are kept apart: for shape, with fallback 0 and range 0 to 3, a missing
// member gives 0 but a stored 4 gives INVALID_MEMBER.
int DiceState::ReadInt(const JsonTable& table, std::string_view key, int fallback, int min, int max) {
    const JsonValue* value = table.Find(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->IsNumber()) {
        return INVALID;
    }
    const int read = value->AsInt(INVALID);
    return read >= min && read <= max ? read : INVALID;
}

// Rotation counts only for shapes 2 and 3: shape 3 with rotation 1 gives 5.
int DiceState::AsShapeType() const {
    switch (shape) {
    case 0:
    case 1:
        return shape;
    case 2:
        return rotation + 2;
    case 3:
        return rotation + 4;
    default:
        return -1;
    }
}

std::string DiceState::ToJson() const {
    // The compact plain-record form the saves hold.
    return "{\"number\":" + std::to_string(number) + ",\"shape\":" + std::to_string(shape) +
           ",\"rotation\":" + std::to_string(rotation) + "}";
}

std::optional<DiceState> DiceState::FromJson(std::string_view json) {
    const JsonValue value = JSON::JsonDecode(json);
    const JsonTable* table = value.AsTable();
    return table != nullptr ? FromTable(*table) : std::nullopt;
}

std::optional<DiceState> DiceState::FromTable(const JsonTable& table) {
    // The defaults serve as fallbacks, so an empty object reads as a default state.
    DiceState state;
    state.number = ReadInt(table, "number", state.number, NO_NUMBER, MAX_NUMBER);
    state.shape = ReadInt(table, "shape", state.shape, 0, 3);
    state.rotation = ReadInt(table, "rotation", state.rotation, -1, 3);
    if (state.number == INVALID || state.shape == INVALID || state.rotation == INVALID) {
        return std::nullopt;
    }
    return state;
}
