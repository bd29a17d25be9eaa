#pragma once

#include <climits>
#include <optional>
#include <string>
#include <string_view>

class JsonTable;

// What the game save and the tutorial presets keep of a die (Dice::State).
struct DiceState {
    static constexpr int NO_NUMBER = -1;
    static constexpr int MAX_NUMBER = 6;

    // -1 no number yet, 0 blank, 1 to 6 pips.
    int number = NO_NUMBER;
    // The shape of the piece the die came in.
    int shape = 0;
    // The piece's colouring rotation.
    int rotation = -1;

    // The colour index of the die in the skin; -1 for a shape that has none.
    int AsShapeType() const;
    // {"number":n,"shape":s,"rotation":r}
    std::string ToJson() const;
    // None for a text that is not such an object or holds a value out of range.
    static std::optional<DiceState> FromJson(std::string_view json);
    static std::optional<DiceState> FromTable(const JsonTable& table);

    // What ReadInt answers for a member that is there but unusable.
    static constexpr int INVALID_MEMBER = INT_MIN;
    // An int member of a saved state in [min, max]; fallback when it is absent, INVALID_MEMBER when it
    // is of another kind or out of range. The pieces' states read their members with it too.
    static int ReadInt(const JsonTable& table, std::string_view key, int fallback, int min, int max);

    bool operator==(const DiceState&) const = default;
};
