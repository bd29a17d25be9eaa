#include "core/SaveDataManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/FTUE.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/UndoButton.h"
#include "shell/PopupBase.h"
#include "shell/PopupYesNo.h"
#include "shell/ScreenManager.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/PlayBot.h"
#include "tests/support/PointerDriver.h"

#include <algorithm>
#include <functional>
#include <set>

namespace GameplayTest {
namespace {

using Cells = std::set<std::pair<int, int>>;

class Tutorial : public PlayFixture {
protected:
    void SetUp() override { StartFirstRun(); }

    FTUE& Ftue() const { return *Screen().m_ftue.Get(); }
    UndoButton& Undo() const { return *Screen().m_undoButton.Get(); }

    DiceGroup* PieceInSlot(int slot) const {
        for (DiceGroup* piece : Tray().GetDiceGroups()) {
            if (piece->GetTraySlotId() == slot) {
                return piece;
            }
        }
        return nullptr;
    }

    // Drags the piece so that it covers exactly these cells (row, column).
    void DragOnto(DiceGroup& piece, const Cells& target) {
        for (int row = 0; row < Grid().GetGridHeight(); ++row) {
            for (int column = 0; column < Grid().GetGridWidth(); ++column) {
                const auto cells = PlayBot::CellsFor(Grid(), piece, row, column);
                if (Cells(cells.begin(), cells.end()) == target) {
                    PlayBot::DragPiece(Grid(), piece, row, column);
                    return;
                }
            }
        }
        FAIL() << "the piece cannot cover those cells";
    }

    // Runs frames until the tutorial reaches the step (bounded).
    void RunUntilStep(int step) {
        for (int frame = 0; frame < PlayBot::MAX_TURN_FRAMES && Ftue().GetCurrentStep() != step; ++frame) {
            m_game.RunFrames(1);
        }
        ASSERT_EQ(Ftue().GetCurrentStep(), step);
    }

    // A press on the board's table, away from every button and piece.
    void TapAnywhere() {
        TestSupport::PointerDriver::Tap(Engine::Vector2{20.0f, 20.0f});
        m_game.RunFrames(1);
    }

    int DiceOnBoard() const {
        int dice = 0;
        for (int row = 0; row < Grid().GetGridHeight(); ++row) {
            for (int column = 0; column < Grid().GetGridWidth(); ++column) {
                dice += Cell(row, column).GetDice() != nullptr ? 1 : 0;
            }
        }
        return dice;
    }
};

// The whole lesson with the pointer, from a fresh data folder: place, make ten, undo; then the next
// start opens the start screen.
TEST_F(Tutorial, SevenStepsWithThePointerCompleteTheTutorial) {
    ASSERT_TRUE(Ftue().IsStarted());
    ASSERT_EQ(Ftue().GetCurrentStep(), 0);
    ASSERT_TRUE(FTUE::FreezeGameplay());
    ASSERT_EQ(Tray().GetDiceGroups().size(), 3u);
    for (int slot = 0; slot < FTUE::NUM_TRAY_GROUPS; ++slot) {
        ASSERT_NE(PieceInSlot(slot), nullptr);
        const DiceGroup::State preset =
            *DiceGroup::State::FromJson(FTUE::PRESET_TRAY[static_cast<std::size_t>(slot)]);
        EXPECT_EQ(PieceInSlot(slot)->GetState().shape, preset.shape);
        EXPECT_EQ(PieceInSlot(slot)->GetState().diceNumbers, preset.diceNumbers);
        EXPECT_EQ(PieceInSlot(slot)->GetState().rotation, preset.rotation);
        EXPECT_EQ(PieceInSlot(slot)->IsDisabled(), slot != 1) << "slot " << slot;
    }
    // Only the three cells of the first piece take a drop.
    EXPECT_TRUE(Cell(0, 0).IsBusy());
    EXPECT_FALSE(Cell(1, 2).IsBusy());
    EXPECT_FALSE(Undo().IsEnabled());

    // Step 1: the trio goes onto (2,1), (2,2), (3,2); a press moves on.
    DragOnto(*PieceInSlot(1), {{1, 2}, {2, 2}, {2, 3}});
    RunUntilStep(1);
    EXPECT_EQ(DiceOnBoard(), 3);
    TapAnywhere();
    ASSERT_EQ(Ftue().GetCurrentStep(), 2);
    ASSERT_FALSE(PieceInSlot(0)->IsDisabled());
    EXPECT_FALSE(Cell(2, 4).IsBusy());
    EXPECT_TRUE(Cell(3, 4).IsBusy());

    // Step 3: the single die completes the row; the ten waits for a press.
    DragOnto(*PieceInSlot(0), {{2, 4}});
    RunUntilStep(3);
    m_game.RunFrames(30);
    EXPECT_EQ(DiceOnBoard(), 4) << "the ten waits for the press";
    EXPECT_EQ(m_turnsComplete, 0);
    TapAnywhere();
    ASSERT_FALSE(FTUE::FreezeGameplay());

    // Step 5: the line cleared; the board becomes undo slot 0 and the last piece is offered.
    RunUntilStep(5);
    EXPECT_EQ(DiceOnBoard(), 1);
    EXPECT_EQ(m_turnsComplete, 1) << "both drops end as one turn";
    EXPECT_GT(Score().Score(), 0);
    const int score = Score().Score();
    ASSERT_TRUE(FTUE::FreezeGameplay());
    ASSERT_NE(PieceInSlot(2), nullptr);
    EXPECT_FALSE(PieceInSlot(2)->IsDisabled());
    EXPECT_NE(Stored(GamePlaySaveManager::GRID_STATE, GamePlaySaveManager::SubKey(-1, 0)), "");

    // Step 6: the pair goes down and the undo button lights up.
    DragOnto(*PieceInSlot(2), {{3, 4}, {4, 4}});
    RunUntilStep(6);
    m_game.RunFrames(2);
    EXPECT_EQ(DiceOnBoard(), 3);
    ASSERT_TRUE(Undo().IsEnabled());

    // Step 7: the free undo takes the pair back to the tray.
    TestSupport::PointerDriver::Tap(Engine::RectTransform::Of(Undo().GetGameObject()));
    RunUntilStep(7);
    EXPECT_FALSE(FTUE::FreezeGameplay());
    RunUntilIdle();
    EXPECT_EQ(DiceOnBoard(), 1);
    EXPECT_EQ(Score().Score(), score);
    ASSERT_EQ(Tray().GetDiceGroups().size(), 1u);
    EXPECT_EQ(PieceInSlot(2)->GetState().diceNumbers, (std::vector<int>{2, 6}));
    EXPECT_FALSE(Undo().IsEnabled()) << "a turn ended during step 7 turns the button off";
    EXPECT_EQ(Undo().GetUndosUsed(), 0) << "the tutorial's undo is not counted";

    TapAnywhere();
    EXPECT_EQ(Ftue().GetCurrentStep(), FTUE::LAST_STEP);
    EXPECT_EQ(Core::Utils::SaveDataManager::GetInt(LevelManager::FTUE_COMPLETED_KEY, 0), 1);

    // The game goes on as an endless game: the back key pauses it.
    m_game.PressBack();
    m_game.RunFrames(2);
    EXPECT_TRUE(Screen().m_pauseUI->IsActiveSelf());

    m_game.Shutdown();
    StartFirstRun();
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    ASSERT_NE(screens->GetCurrentScreen(), nullptr);
    EXPECT_EQ(screens->GetCurrentScreen()->GetScreenID(), ScreenID::START_SCREEN);
    EXPECT_FALSE(FTUE::FreezeGameplay());
}

// Until the tutorial's own steps come, nothing else moves it on, and nothing of it outlives its
// screen.
TEST_F(Tutorial, PressesBeforeTheFirstDropAndLeavingMidwayChangeNothing) {
    TapAnywhere();
    TapAnywhere();
    EXPECT_EQ(Ftue().GetCurrentStep(), 0);
    // The back key does not pause the tutorial.
    m_game.PressBack();
    m_game.RunFrames(2);
    EXPECT_FALSE(Screen().m_pauseUI->IsActiveSelf());

    DragOnto(*PieceInSlot(1), {{1, 2}, {2, 2}, {2, 3}});
    RunUntilStep(1);
    m_game.Shutdown();
    StartFirstRun();
    // The next start teaches from the beginning, with the preset tray and an empty board.
    EXPECT_EQ(Ftue().GetCurrentStep(), 0);
    EXPECT_EQ(DiceOnBoard(), 0);
    EXPECT_EQ(Tray().GetDiceGroups().size(), 3u);
    EXPECT_TRUE(FTUE::FreezeGameplay());
    EXPECT_FALSE(LevelManager::GetFTUECompeleted());
}

// The lesson lifts its pieces above its dark overlay; a popup or the pause panel opened over it
// still takes every touch: the lifted piece cannot be dragged through it, and a tap on it is not
// the lesson's "tap to continue".
TEST_F(Tutorial, APopupOverTheLessonTakesThePointerFirst) {
    Engine::Ref<PopupYesNo> question;
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
        std::function<Engine::GameObject*()> root;
    };
    const Case cases[] = {
        {"yes/no popup",
         [&question] {
             question = Core::Utils::PopupBase::ShowPopup<PopupYesNo>(PopupYesNo::TEMPLATE_PATH, [](int) {});
         },
         [&question] {
             ASSERT_TRUE(question);
             TestSupport::PointerDriver::Tap(Engine::RectTransform::Of(question->m_noButton.Get()));
         },
         [&question] { return question ? question->GetGameObject() : nullptr; }},
        {"pause panel", [this] { Screen().OnPausedPressed(); }, [this] { Screen().OnResumePressed(); },
         [this] { return Screen().m_pauseUI.Get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_game.Shutdown();
        StartFirstRun();
        c.open();
        m_game.RunFrames(30);
        // The lifted dice and the open cells are drawn and hit under the popup.
        std::vector<Engine::GameObject*> lifted;
        for (const Engine::Ref<Dice>& die : PieceInSlot(1)->GetDice()) {
            lifted.push_back(die->GetGameObject());
        }
        lifted.push_back(Cell(1, 2).GetGameObject());
        for (Engine::GameObject* object : lifted) {
            const Engine::Canvas* lift = object->GetComponent<Engine::Canvas>();
            ASSERT_NE(lift, nullptr) << object->GetName() << " is not lifted by the lesson";
            EXPECT_FALSE(lift->IsSortingRoot()) << object->GetName() << " is drawn above the popup";
            const Engine::Graphic* hit = Engine::UISystem::Raycast(
                TestSupport::PointerDriver::CentreOf(Engine::RectTransform::Of(object)));
            ASSERT_NE(hit, nullptr);
            EXPECT_TRUE(hit->GetGameObject()->IsChildOf(c.root())) << object->GetName() << " took the hit";
        }
        DragOnto(*PieceInSlot(1), {{1, 2}, {2, 2}, {2, 3}});
        m_game.RunFrames(30);
        EXPECT_EQ(DiceOnBoard(), 0) << "the piece was dragged through the popup";
        EXPECT_EQ(Ftue().GetCurrentStep(), 0);
        c.close();
        m_game.RunFrames(60);

        DragOnto(*PieceInSlot(1), {{1, 2}, {2, 2}, {2, 3}});
        RunUntilStep(1);
        c.open();
        m_game.RunFrames(30);
        TapAnywhere();
        m_game.RunFrames(2);
        EXPECT_EQ(Ftue().GetCurrentStep(), 1) << "a tap on the popup moved the lesson on";
        c.close();
        m_game.RunFrames(60);
        TapAnywhere();
        EXPECT_EQ(Ftue().GetCurrentStep(), 2);
    }
}

} // namespace
} // namespace GameplayTest
