#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <string>

class GridCreator;

// The continue's centre bomb: shown over the board by the gameplay screen, it drops on the middle of
// the board, clears every cell off the outer ring, and hides its parent when its sequence ends.
class CentreBomb : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* ANIM_CENTRE_BOMB_VFX = "Explosion";
    // The sequence's events, in seconds from the drop.
    static constexpr float CLEAR_SECONDS = 0.45f;
    static constexpr float END_SECONDS = 0.9f;
    static constexpr const char* SFX_EXPLODE = "CentreBombExplode";

    void SetGridCreator(GridCreator* board) { m_gridCreator = board; }

    // Called by the sequence at its moments.
    void AnimEventClearCentreOfGrid();
    void AnimEventPlaySFX(const std::string& soundName);
    void AnimEventHapticFeedback();
    void AnimEventEndAnimation();

protected:
    void OnEnabled() override;

private:
    Engine::Routine Sequence();

    Engine::Ref<GridCreator> m_gridCreator;
    bool m_cleared = false;
};
