#pragma once

// The board's ring of saved turns: numUndos + 1 slots, the current one holding the state after the
// last completed turn. The current slot wraps at both ends; the undo steps available never exceed
// numUndos, and are -1 before the first saved turn of a game.
class UndoRing {
public:
    explicit UndoRing(int numUndos = 0) { SetNumUndos(numUndos); }

    // A negative depth is a ring of one slot.
    void SetNumUndos(int numUndos) { m_numUndos = numUndos > 0 ? numUndos : 0; }
    int GetNumUndos() const { return m_numUndos; }
    int GetSlotCount() const { return m_numUndos + 1; }

    int GetCurrentUndo() const { return m_currentUndo; }
    int GetCanUndo() const { return m_canUndo; }
    bool HasUndo() const { return m_canUndo > 0; }

    // A turn was completed: the slot it is saved into.
    int Advance();
    // One step back: the slot to restore.
    int StepBack();
    // A new game: slot 0, nothing to undo.
    void Reset();
    // A restored game resumes at its stored slot; a slot outside the ring starts again at 0.
    void Resume(int currentUndo);
    // A loaded grid makes the undo count at least 0.
    void MarkLoaded();
    // Out of moves: no undo step is left.
    void ClearUndos() { m_canUndo = -1; }
    // After a game over nothing is current.
    void SetCurrentUndo(int slot) { m_currentUndo = slot; }

private:
    int m_numUndos = 0;
    int m_currentUndo = 0;
    int m_canUndo = -1;
};
