#pragma once

#include "gameplay/Effect.h"

// A cell that never holds a die and adds its value to its row and column.
class BlockerEffect : public Effect {
public:
    // {0} is the value.
    static constexpr const char* ANIM_BLOCKER = "Blocker{0}Idle";

    void Initialize(GridPiece* gridPiece, std::shared_ptr<const LevelBlockTemplate> blockTemplate) override;
    int GetValue() const override { return m_value; }
    // Never active.
    void Begin() override {}
    std::string GetEffectName() const override;
    // The idle animation of this blocker's value.
    std::string GetIdleAnimation() const;

private:
    int m_value = 0;
};
