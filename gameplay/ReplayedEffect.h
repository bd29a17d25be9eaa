#pragma once

#include "gameplay/Effect.h"

// A cell whose effect draws at random. Each turn's draw is saved in that turn's undo slot, and an undo
// of a turn it acted in hands the draw back, so the replayed turn ends the same.
class ReplayedEffect : public Effect {
public:
    ~ReplayedEffect() override { Cleanup(); }

    void Initialize(GridPiece* gridPiece, std::shared_ptr<const LevelBlockTemplate> blockTemplate) override;
    void Cleanup() override;

protected:
    int CellIndex() const;
    // Writes the draw of the turn just played (or none) in this slot and forgets it.
    virtual void SaveDraw(int undoLevel) = 0;
    // Takes back the draw saved in this slot for the next time the effect begins.
    virtual void RestoreDraw(int undoLevel) = 0;

private:
    void HandleSave(int undoLevel);
    void HandleUndo(int undoLevel);

    int m_lastUndoState = 0;
    bool m_subscribed = false;
};
