/*
 * Runs a burn as one timed animation on the cell, whose impact callback goes through the cell and
 * whose end callback closes the effect.
 */
#include "gameplay/BurnEffect.h"

#include "gameplay/GridPiece.h"
#include "shell/UIAnimator.h"

void BurnEffect::Begin() {
    Effect::Begin();
    GridPiece* cell = m_gridPiece.Get();
    if (cell == nullptr) {
        // Without a cell there is nothing to animate, so the base ending is called directly, past
        // the entry animation.
        Effect::EndEffect();
        return;
    }
    cell->PlayTimed(
        ANIM_BURNEFFECT, IMPACT_SECONDS, LENGTH_SECONDS,
        [cell = Engine::Ref<GridPiece>(cell)] {
            if (GridPiece* piece = cell.Get()) {
                piece->AnimEventApplyEffect();
            }
        },
        [this] { EndEffect(); });
}

void BurnEffect::Apply() {
    // Outside an active burn the die stays.
    if (GridPiece* cell = m_gridPiece.Get(); cell != nullptr && m_isActive) {
        cell->DestroyDice();
    }
}

void BurnEffect::EndEffect() {
    // The entry animation starts before the base class ends the effect.
    PlayEntryAnimation(nullptr);
    Effect::EndEffect();
}

void BurnEffect::PlayEntryAnimation(std::function<void()> callback) {
    if (GridPiece* cell = m_gridPiece.Get()) {
        if (UI::UIAnimator* animator = cell->GetAnimator()) {
            animator->PlayAnimation(ANIM_BURNENTRY, nullptr);
        }
    }
    Effect::PlayEntryAnimation(std::move(callback));
}
