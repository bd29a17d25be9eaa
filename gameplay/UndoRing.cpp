/*
 * Does the index arithmetic for the saved turns; the caller saves or restores the board at the
 * slot returned.
 */
#include "gameplay/UndoRing.h"

#include <algorithm>

int UndoRing::Advance() {
    ++m_currentUndo;
    m_canUndo = std::min(m_canUndo + 1, m_numUndos);
    if (m_currentUndo > m_numUndos || m_currentUndo < 0) {
        m_currentUndo = 0;
    }
    return m_currentUndo;
}

int UndoRing::StepBack() {
    --m_currentUndo;
    --m_canUndo;
    // With numUndos 3, stepping back from slot 0 gives -1, which wraps to slot 3.
    if (m_currentUndo < 0 || m_currentUndo > m_numUndos) {
        m_currentUndo = m_numUndos;
    }
    return m_currentUndo;
}

void UndoRing::Reset() {
    m_currentUndo = 0;
    m_canUndo = -1;
}

void UndoRing::Resume(int currentUndo) {
    m_currentUndo = currentUndo >= 0 && currentUndo <= m_numUndos ? currentUndo : 0;
}

void UndoRing::MarkLoaded() {
    m_canUndo = std::max(m_canUndo, 0);
}
