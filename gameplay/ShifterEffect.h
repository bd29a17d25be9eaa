/*
 * Declares the effect of a cell that pushes its die one way. Initialize fixes the direction, which
 * then decides whether the effect may begin, where the die goes and which entry animation plays.
 */
#pragma once

#include "gameplay/Effect.h"

// A cell that slides a die in its direction.
class ShifterEffect : public Effect {
public:
    static constexpr const char* ANIM_SHIFDOWNIDLE = "ShifDownIdle";
    static constexpr const char* ANIM_SHIFTLEFTIDLE = "ShiftLeftIdle";
    static constexpr const char* ANIM_SHIFTRIGHTIDLE = "ShiftRightIdle";
    static constexpr const char* ANIM_SHIFUPIDLE = "ShifUpIdle";
    static constexpr const char* AUDIO_SHIFT = "SpecialShifter";
    static constexpr const char* ANIM_SHIFDOWNENTRY = "ShifDownEntry";
    static constexpr const char* ANIM_SHIFUPENTRY = "ShifUpEntry";
    static constexpr const char* ANIM_SHIFTRIGHTENTRY = "ShiftRightEntry";
    static constexpr const char* ANIM_SHIFTLEFTENTRY = "ShiftLeftEntry";

    void Initialize(GridPiece* gridPiece, std::shared_ptr<const LevelBlockTemplate> blockTemplate) override;
    void TryBegin() override;
    void Begin() override;
    void PlayEntryAnimation(std::function<void()> callback) override;
    GridPiece::Direction GetDirection() const override { return m_direction; }
    // Picks the state name from the direction alone, so it is meaningful only after Initialize.
    const char* GetEntryAnimation() const;

private:
    // Stays NONE until Initialize, and also when that gets no template.
    GridPiece::Direction m_direction = GridPiece::Direction::NONE;
};
