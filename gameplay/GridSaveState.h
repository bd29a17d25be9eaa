#pragma once

#include "gameplay/DiceState.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The board as the game save keeps it: {"state":[...]} with one die state per cell in row-major
// order. A cell without a die (and a blocker) is the no-die entry {"number":-1,"shape":0,"rotation":-1}.
class GridSaveState {
public:
    static constexpr const char* STATE_KEY = "state";

    static std::string ToJson(const std::vector<std::optional<DiceState>>& cells);
    // One entry per stored cell; an entry that is not a die state reads as the no-die entry. None for
    // a text that is not such an object.
    static std::optional<std::vector<DiceState>> FromJson(std::string_view json);

    GridSaveState() = delete;
};
