#include "gameplay/RerollEffect.h"

#include "gameplay/CellSaveKeys.h"
#include "gameplay/Dice.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GridPiece.h"
#include "shell/UIAnimator.h"

void RerollEffect::TryBegin() {
    const GridPiece* cell = m_gridPiece.Get();
    // Only a die put here this turn by the player; one that a shifter or a warp brought waits for the
    // turn's next look at the board.
    if (cell != nullptr && cell->WasDiceSetThisTurn() && !cell->WasDiceSetByEffect()) {
        Effect::TryBegin();
    }
}

void RerollEffect::Begin() {
    Effect::Begin();
    GridPiece* cell = m_gridPiece.Get();
    if (cell == nullptr) {
        Effect::EndEffect();
        return;
    }
    const Dice* fake = cell->GenerateFakeDice(cell->GetRerollDiceContainer(), m_diceToGenerate);
    m_generatedDiceState = DiceState{fake->GetNumber(), 0, -1};
    cell->PlayTimed(
        ANIM_REROLL, IMPACT_SECONDS, LENGTH_SECONDS,
        [ref = Engine::Ref<GridPiece>(cell)] {
            if (GridPiece* piece = ref.Get()) {
                piece->AnimEventApplyEffect();
            }
        },
        [this] { EndEffect(); });
}

void RerollEffect::Apply() {
    if (!m_isActive || !m_generatedDiceState) {
        return;
    }
    if (Dice* die = m_targetDice.Get()) {
        die->Generate(*m_generatedDiceState);
    }
}

void RerollEffect::EndEffect() {
    if (GridPiece* cell = m_gridPiece.Get()) {
        if (UI::UIAnimator* animator = cell->GetAnimator()) {
            animator->PlayAnimation(ANIM_REROLLIDLE, nullptr);
        }
        cell->DestroyFakeDice();
    }
    Effect::EndEffect();
}

void RerollEffect::PlayEntryAnimation(std::function<void()> callback) {
    if (GridPiece* cell = m_gridPiece.Get()) {
        if (UI::UIAnimator* animator = cell->GetAnimator()) {
            animator->PlayAnimation(ANIM_REROLLIENTRY, nullptr);
        }
    }
    Effect::PlayEntryAnimation(std::move(callback));
}

void RerollEffect::SaveDraw(int undoLevel) {
    // A slot of a turn without a re-roll is written empty: the ring reuses its slots, and an undo of
    // this turn must not replay a number drawn in an older turn.
    GamePlaySaveManager::SetString(REROLL_SAVE_KEY, CellSaveKeys::SubKey(CellIndex(), undoLevel),
                                   m_generatedDiceState ? m_generatedDiceState->ToJson() : std::string());
    m_generatedDiceState.reset();
    m_diceToGenerate.reset();
}

void RerollEffect::RestoreDraw(int undoLevel) {
    const auto stored = CellSaveKeys::GetString(REROLL_SAVE_KEY, CellSaveKeys::SubKey(CellIndex(), undoLevel),
                                                CellSaveKeys::LegacyEffectSubKey(CellIndex(), undoLevel));
    m_diceToGenerate = stored && !stored->empty() ? DiceState::FromJson(*stored) : std::nullopt;
}
