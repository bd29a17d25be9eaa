#pragma once

#include "core/BucketKeyTable.h"
#include "gameplay/DiceState.h"
#include "gameplay/ReplayedEffect.h"

#include <optional>

// A cell that gives a die placed on it a new number. An undone turn replays the number it drew.
class RerollEffect : public ReplayedEffect {
public:
    static constexpr const char* ANIM_REROLLIDLE = "ReRollIdle";
    static constexpr const char* ANIM_REROLL = "ReRoll";
    static constexpr const char* ANIM_REROLLIENTRY = "ReRollIEntry";
    static constexpr const char* REROLL_SAVE_KEY = SaveKeys::Unregistered::REROLL_SAVE_KEY;
    static constexpr const char* REROLL_DICE_SET_THIS_TURN = "reroll_dice_set_this_turn";
    static constexpr float IMPACT_SECONDS = 0.25f;
    static constexpr float LENGTH_SECONDS = 0.4f;

    void TryBegin() override;
    void Begin() override;
    void Apply() override;
    void EndEffect() override;
    void PlayEntryAnimation(std::function<void()> callback) override;

    // The number waiting to be replayed, if any.
    const std::optional<DiceState>& GetDiceToGenerate() const { return m_diceToGenerate; }

protected:
    void SaveDraw(int undoLevel) override;
    void RestoreDraw(int undoLevel) override;

private:
    std::optional<DiceState> m_generatedDiceState;
    std::optional<DiceState> m_diceToGenerate;
};
