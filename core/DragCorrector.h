#pragma once

#include "core/BaseBehaviour.h"

// Scales the pointer's drag threshold with the screen's pixel density, so a drag starts after the
// same finger movement on every screen: m_baseTH pixels at m_basePPI dots per inch.
class DragCorrector : public Core::Utils::BaseBehaviour {
public:
    int m_baseTH = 10;
    int m_basePPI = 210;
    int m_dragTH = 0;

protected:
    void OnStarted() override;
};
