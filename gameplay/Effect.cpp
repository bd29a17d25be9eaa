/*
 * Holds the base behaviour of a special cell's effect: TryBegin starts it once a die is there, and
 * EndEffect reports back to the cell.
 */
#include "gameplay/Effect.h"

#include "gameplay/Dice.h"

void Effect::Initialize(GridPiece* gridPiece, std::shared_ptr<const LevelBlockTemplate> blockTemplate) {
    m_gridPiece = gridPiece;
    m_template = std::move(blockTemplate);
}

void Effect::TryBegin() {
    GridPiece* cell = m_gridPiece.Get();
    if (cell == nullptr) {
        return;
    }
    // An effect under way is not started again by the turn's next look at the board.
    if (m_isActive) {
        return;
    }
    // Refreshed even while a warp-in is pending; Begin then waits for a later call.
    m_targetDice = cell->GetDice();
    if (m_targetDice && !cell->WarpInPending()) {
        Begin();
    }
}

// The cell is told first, so m_isActive is still true while OnEffectEnded runs.
void Effect::EndEffect() {
    if (GridPiece* cell = m_gridPiece.Get()) {
        cell->OnEffectEnded();
    }
    m_isActive = false;
}

void Effect::PlayEntryAnimation(std::function<void()> callback) {
    if (callback) {
        callback();
    }
}

std::string Effect::GetEffectName() const {
    return m_template && m_template->effect ? *m_template->effect : std::string();
}
