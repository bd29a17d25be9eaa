#pragma once

#include "gameplay/Effect.h"

// A cell that destroys a die landing on it, without points.
class BurnEffect : public Effect {
public:
    static constexpr const char* ANIM_BURNIDLE = "BurnIdle";
    static constexpr const char* ANIM_BURNEFFECT = "BurnEffect";
    static constexpr const char* ANIM_BURNENTRY = "BurnEntry";
    // Where the flame reaches the die, and the end of the burn.
    static constexpr float IMPACT_SECONDS = 0.2f;
    static constexpr float LENGTH_SECONDS = 0.35f;

    void Begin() override;
    void Apply() override;
    void EndEffect() override;
    void PlayEntryAnimation(std::function<void()> callback) override;
};
