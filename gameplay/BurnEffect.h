#pragma once

#include "gameplay/Effect.h"

// A cell that destroys a die landing on it.
class BurnEffect : public Effect {
public:
    static constexpr const char* ANIM_BURNIDLE = "BurnIdle";
    static constexpr const char* ANIM_BURNEFFECT = "BurnEffect";
    static constexpr const char* ANIM_BURNENTRY = "BurnEntry";

    // Inert until the cell effects are played out: a turn must not wait on an effect that never ends.
    void Begin() override {}
};
