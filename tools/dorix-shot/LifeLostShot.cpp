/*
 * Stages a single scene in which adventure level 0 gets nine points at frame 2 and is ended at
 * frame 4.
 */
#include "tools/dorix-shot/LifeLostShot.h"

#include "gameplay/GameplayEvents.h"
#include "tools/dorix-shot/BoardStage.h"

namespace {

// The first adventure level, a little scored, ended out of moves.
class LifeLostStage final : public BoardStage {
protected:
    void Stage(GameplayScreen&, GridCreator&, int frame) override {
        if (frame == 2) {
            GameplayEvents::SendAddToScoreEvent(9);
        } else if (frame == 4) {
            // The event is sent directly, so the board need not really be out of moves.
            GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::GAME_OVER);
        }
    }
};

} // namespace

void LifeLostShot::Register() {
    BoardStage::Register<LifeLostStage>(SCENE, [](LifeLostStage& stage) { stage.m_level = 0; });
}
