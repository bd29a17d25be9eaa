#include "gameplay/ReplayedEffect.h"

#include "gameplay/GameplayEvents.h"
#include "gameplay/GridPiece.h"

void ReplayedEffect::Initialize(GridPiece* gridPiece,
                                std::shared_ptr<const LevelBlockTemplate> blockTemplate) {
    Effect::Initialize(gridPiece, std::move(blockTemplate));
    if (!m_subscribed) {
        m_subscribed = true;
        GameplayEvents::Save.Subscribe<&ReplayedEffect::HandleSave>(this);
        GameplayEvents::Undo.Subscribe<&ReplayedEffect::HandleUndo>(this);
    }
}

void ReplayedEffect::Cleanup() {
    if (m_subscribed) {
        m_subscribed = false;
        GameplayEvents::Save.Unsubscribe<&ReplayedEffect::HandleSave>(this);
        GameplayEvents::Undo.Unsubscribe<&ReplayedEffect::HandleUndo>(this);
    }
    if (GridPiece* cell = m_gridPiece.Get()) {
        cell->DestroyFakeDice();
    }
}

int ReplayedEffect::CellIndex() const {
    const GridPiece* cell = m_gridPiece.Get();
    return cell != nullptr ? cell->GetGridIndex() : -1;
}

void ReplayedEffect::HandleSave(int undoLevel) {
    m_lastUndoState = undoLevel;
    SaveDraw(undoLevel);
}

void ReplayedEffect::HandleUndo(int undoLevel) {
    // Only when the die it last acted on was on the board as the undo began: the undo clears the
    // board at the end of this frame, so a die it removes still reads as there.
    if (m_targetDice) {
        RestoreDraw(m_lastUndoState);
    }
    // A further undo goes back over the turn saved in the slot this one returned to.
    m_lastUndoState = undoLevel;
}
