#pragma once

#include "engine/ui/ColorF.h"

#include <array>

// The tints of a line-total bubble, by total.
class BubbleColours {
public:
    static constexpr int UP_TO_FIVE = 0;
    static constexpr int SIX_TO_TEN = 1;
    static constexpr int ELEVEN_TO_THIRTEEN = 2;
    static constexpr int ABOVE_THIRTEEN = 3;
    static constexpr int BOMB_ARMED = 4;

    // The entry for a line total.
    static int IndexForTotal(int total) {
        if (total <= 5) {
            return UP_TO_FIVE;
        }
        if (total <= 10) {
            return SIX_TO_TEN;
        }
        return total <= 13 ? ELEVEN_TO_THIRTEEN : ABOVE_THIRTEEN;
    }

    std::array<Engine::ColorF, 5> colours{};
};
