#include "tools/dorix-shot/BoardShots.h"

#include "gameplay/FTUE.h"
#include "gameplay/GameplayScreen.h"
#include "tools/dorix-shot/BoardStage.h"

namespace {

// Shipped level 29 holds a blocker with a value, a re-roll cell, a warp, a burn cell and a shifter.
constexpr int LEVEL_INDEX = 28;

class SpecialCellsStage final : public BoardStage {
protected:
    void Stage(GameplayScreen& screen, GridCreator& grid, int frame) override {
        // The explainers of the cells met for the first time are read and closed.
        if (FTUE* ftue = screen.GetGameObject()->GetComponentInChildren<FTUE>(true);
            ftue != nullptr && ftue->IsExplainerShowing()) {
            ftue->OnButtonPress();
        }
        if (frame == 20) {
            // The 6 x 6 board; the special cells keep their places.
            Lay(grid, {"3...5.", "1.....", ".4..2.", "..6...", "5..1..", "2....3"});
        }
    }
};

} // namespace

void BoardShots::Register() {
    BoardStage::Register<SpecialCellsStage>(SPECIAL_CELLS, [](SpecialCellsStage& stage) {
        stage.m_level = LEVEL_INDEX;
        stage.m_seed = 5;
    });
}
