#pragma once

#include "core/BucketKeyTable.h"
#include "gameplay/Effect.h"

// A cell that gives a die placed on it a new number.
class RerollEffect : public Effect {
public:
    static constexpr const char* ANIM_REROLLIDLE = "ReRollIdle";
    static constexpr const char* ANIM_REROLL = "ReRoll";
    static constexpr const char* ANIM_REROLLIENTRY = "ReRollIEntry";
    static constexpr const char* REROLL_SAVE_KEY = SaveKeys::Unregistered::REROLL_SAVE_KEY;
    static constexpr const char* REROLL_DICE_SET_THIS_TURN = "reroll_dice_set_this_turn";

    // Inert until the cell effects are played out: a turn must not wait on an effect that never ends.
    void Begin() override {}
};
