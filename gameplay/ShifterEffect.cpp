/*
 * Runs the shifter cell: it takes its direction from the block template, begins only when the cell
 * can shift its die, and ends once the slide reports back. TryBegin and Begin make the same
 * checks, because Begin can be called directly.
 */
#include "gameplay/ShifterEffect.h"

#include "gameplay/BoardSounds.h"
#include "gameplay/LevelBlockTemplateExtensions.h"
#include "shell/UIAnimator.h"

void ShifterEffect::Initialize(GridPiece* gridPiece,
                               std::shared_ptr<const LevelBlockTemplate> blockTemplate) {
    // Read before the pointer is moved into the base call.
    m_direction = blockTemplate ? LevelBlockTemplateExtensions::GetDirection(*blockTemplate)
                                : GridPiece::Direction::NONE;
    Effect::Initialize(gridPiece, std::move(blockTemplate));
}

void ShifterEffect::TryBegin() {
    const GridPiece* cell = m_gridPiece.Get();
    // A die that a slide or a warp brought here has moved this turn already.
    if (cell != nullptr && cell->CanShiftDice(m_direction) && !cell->WasDiceSetByEffect()) {
        Effect::TryBegin();
    }
}

void ShifterEffect::Begin() {
    Effect::Begin();
    BoardSounds::Play(AUDIO_SHIFT);
    GridPiece* cell = m_gridPiece.Get();
    if (cell == nullptr || !cell->CanShiftDice(m_direction) || cell->WasDiceSetByEffect()) {
        // Ending here matters because no slide will call back.
        EndEffect();
        return;
    }
    // The callback captures this, so the effect must outlive the slide.
    cell->ShiftDice(m_direction, [this] { EndEffect(); });
}

const char* ShifterEffect::GetEntryAnimation() const {
    switch (m_direction) {
    case GridPiece::Direction::UP:
        return ANIM_SHIFUPENTRY;
    case GridPiece::Direction::DOWN:
        return ANIM_SHIFDOWNENTRY;
    case GridPiece::Direction::LEFT:
        return ANIM_SHIFTLEFTENTRY;
    // RIGHT lands here, and so does NONE.
    default:
        return ANIM_SHIFTRIGHTENTRY;
    }
}

void ShifterEffect::PlayEntryAnimation(std::function<void()> callback) {
    if (GridPiece* cell = m_gridPiece.Get()) {
        if (UI::UIAnimator* animator = cell->GetAnimator()) {
            animator->PlayAnimation(GetEntryAnimation(), nullptr);
        }
    }
    // Only the base receives the callback; the animator gets none.
    Effect::PlayEntryAnimation(std::move(callback));
}
