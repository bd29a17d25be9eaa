#pragma once

#include "core/BucketKeyTable.h"
#include "gameplay/Effect.h"

// A cell that moves a die to a random free cell.
class WarpEffect : public Effect {
public:
    static constexpr const char* ANIM_EMPTY = "Empty";
    static constexpr const char* ANIM_WARPIDLE = "WarpIdle";
    static constexpr const char* ANIM_WARPOUTEFFECT = "WarpOut";
    static constexpr const char* ANIM_WARPINEFFECT = "WarpIn";
    static constexpr const char* ANIM_WARPENTRY = "WarpEntry";
    static constexpr const char* WARP_SAVE_KEY = SaveKeys::Unregistered::WARP_SAVE_KEY;
    static constexpr const char* SFX_WARP_OUT = "WarpOut";

    // Inert until the cell effects are played out: a turn must not wait on an effect that never ends.
    void Begin() override {}
};
