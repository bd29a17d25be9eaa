/*
 * Tests turning a two-dice piece in the tray: when its slot's widget offers a free turn or a paid
 * one, what a rewarded video unlocks, and the lesson that teaches it. The fixture replaces the
 * widget's video and no-ads hooks with functions that read its own members, so a test changes the
 * answer by setting a field and finishes a video by calling the stored callback. The widget tests
 * offer pieces and look at the widget directly. The tutorial tests write the saved values that
 * make the lesson due, and the last one plays it through with the pointer, from the triggering
 * drop to the closing button.
 */
#include "core/SaveDataManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PayForRotateWidget.h"
#include "gameplay/RotateTutorial.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/PlayBot.h"
#include "tests/support/PointerDriver.h"

#include <set>

namespace GameplayTest {
namespace {

using Core::Utils::SaveDataManager;
using VideoResult = PayForRotateWidget::VideoResult;

class Rotation : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Options().enabled = true;
        // Cleared first, so any hook not set below is at its default and not left from another
        // test.
        PayForRotateWidget::s_paidRotation = {};
        PayForRotateWidget::s_paidRotation.canShowRewardedVideo = [this] { return m_videoAvailable; };
        // The callback is only stored: the video counts as playing until the test calls it with a
        // result.
        PayForRotateWidget::s_paidRotation.showRewardedVideo = [this](auto done) { m_videoDone = done; };
        PayForRotateWidget::s_paidRotation.isNoAds = [this] { return m_noAds; };
    }
    void TearDown() override {
        // The hooks capture this fixture, so they go before the game is shut down and the fixture
        // destroyed.
        PayForRotateWidget::s_paidRotation = {};
        PlayFixture::TearDown();
    }

    // Returns the live settings block, made on first use when the settings have none, so a change
    // through the reference is seen by the game.
    static DorixServerObjects::DorixGameSettings::RotateOptions& Options() {
        auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
        if (!settings->rotateOptions) {
            settings->rotateOptions =
                std::make_shared<DorixServerObjects::DorixGameSettings::RotateOptions>();
        }
        return *settings->rotateOptions;
    }

    PayForRotateWidget& Widget(int slot) const { return *Tray().GetRotationWidget(slot); }

    bool m_videoAvailable = false;
    bool m_noAds = false;
    std::function<void(VideoResult)> m_videoDone;
};

// What the widget over a slot shows for its piece.
TEST_F(Rotation, TheWidgetShowsRotateForAnUnlockedPieceAndPayOnlyForAPieceThatCanTurn) {
    // The piece's own permission must agree with the rotate button, so the "rotate" column is
    // checked against both.
    struct Case {
        const char* name;
        DiceGroup::State piece;
        bool allowed;
        bool freeWithNoAds;
        bool noAds;
        bool rotate;
        bool pay;
    };
    const Case cases[] = {
        {"a single die", Single(3), false, false, false, false, false},
        {"a pair not unlocked", Double(2, 5), false, false, false, false, true},
        {"a pair already unlocked", Double(2, 5), true, false, false, true, false},
        {"a pair for a no-ads player, free by the settings", Double(2, 5), false, true, true, true, false},
        {"a pair for a no-ads player, not free", Double(2, 5), false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both inputs are in place before the piece is offered, so the widget finds them when it
        // is filled.
        Options().freeWithNoAds = c.freeWithNoAds;
        m_noAds = c.noAds;
        DiceGroup::State state = c.piece;
        // In the free no-ads row this is false and the piece must still allow turning, so that
        // permission has to come from the player's status.
        state.rotateEnabled = c.allowed;
        DiceGroup* piece = Offer({state})[0];
        EXPECT_EQ(Widget(0).IsShowingRotate(), c.rotate);
        EXPECT_EQ(Widget(0).IsShowingPay(), c.pay);
        EXPECT_EQ(piece->IsRotateAllowed(), c.rotate);
    }
}

// The pay button can be pressed only while a video can be shown, and not after the game ran out of
// moves until a restart (or the continue's bomb) looks again.
TEST_F(Rotation, ThePayButtonFollowsVideoAvailabilityAndTheEndOfMoves) {
    Offer({Double(2, 5)});
    ASSERT_TRUE(Widget(0).IsShowingPay());
    EXPECT_FALSE(Widget(0).IsPayInteractable()) << "no video";
    m_videoAvailable = true;
    // Setting the field alone notifies nobody; this call stands for the news that a video has
    // become available.
    Widget(0).HandleRewardAdAvailability(true);
    EXPECT_TRUE(Widget(0).IsPayInteractable());
    // The event is sent by hand, with moves still on the board. The video stays available
    // throughout, so the change in the button comes from the event alone.
    GameplayEvents::SendNoMovesLeftEvent();
    EXPECT_FALSE(Widget(0).IsPayInteractable());
    GameplayEvents::SendActivateCentreBombEvent();
    EXPECT_TRUE(Widget(0).IsPayInteractable());
}

// A finished video unlocks the piece and turns it once; a skipped or failed one changes nothing.
TEST_F(Rotation, AFinishedVideoUnlocksAndTurnsThePieceAndASkippedOneDoesNothing) {
    // FINISHED comes last because it saves the rotate-pressed flag, which the two other passes
    // expect to be unset.
    for (VideoResult result : {VideoResult::SKIPPED, VideoResult::FAILED, VideoResult::FINISHED}) {
        SCOPED_TRACE(static_cast<int>(result));
        DiceGroup* piece = Offer({Double(2, 5)})[0];
        const int rotation = piece->GetState().rotation;
        // Emptied so that the check after the press proves this press asked for a video, not an
        // earlier pass.
        m_videoDone = nullptr;
        Widget(0).PressedPayForRotate();
        ASSERT_TRUE(m_videoDone);
        m_videoDone(result);
        const bool unlocked = result == VideoResult::FINISHED;
        EXPECT_EQ(piece->IsRotateAllowed(), unlocked);
        // Rotation counts quarter turns from 0 to 3: a piece at 0 goes to 1, and one at 3 would
        // come back to 0.
        EXPECT_EQ(piece->GetState().rotation, unlocked ? (rotation + 1) % 4 : rotation);
        EXPECT_EQ(Widget(0).IsShowingRotate(), unlocked);
        EXPECT_EQ(SaveDataManager::GetBool(SaveKeys::GamePlay::ROTATE_PRESSED, false), unlocked);
    }
}

TEST_F(Rotation, TheRotateTutorialIsDueOnlyOnceAfterEnoughPiecesInTheEndlessGame) {
    struct Case {
        const char* name;
        bool shown;
        bool rotatePressed;
        int level;
        int turns;
        bool due;
    };
    // The first row meets all the conditions; each later one spoils a single condition, so a wrong
    // result points at the one that was missed. The counts 20 and 21 sit on either side of the
    // limit.
    const Case cases[] = {
        {"due", false, false, -1, 21, true},
        {"not enough pieces yet", false, false, -1, 20, false},
        {"already shown", true, false, -1, 21, false},
        {"rotation already unlocked once", false, true, -1, 21, false},
        {"expert mode", false, false, -2, 21, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four inputs are written for each row, so nothing carries over from the row before.
        SaveDataManager::SetBool(RotateTutorial::COMPLETED_KEY, c.shown);
        SaveDataManager::SetBool(RotateTutorial::ROTATE_PRESSED_KEY, c.rotatePressed);
        LevelManager::Instance()->SetCurrentLevel(c.level);
        Engine::KeyValueStore::Current().SetInt(RotateTutorial::TURNS_COMPLETED_KEY, c.turns);
        EXPECT_EQ(RotateTutorial::DoesMeetRotateTutorialConditions(), c.due);
    }
}

// The lesson with the pointer: the tray deals a pair that fits only turned, the player turns it with
// the rotate button, drops it on the marked cells, and the lesson ends with its button.
TEST_F(Rotation, TheRotateTutorialWalksThroughTurningAndPlacingThePiece) {
    // The stored count of 25 is already over the limit of 20 set below, so the lesson is due as
    // soon as the next turn ends.
    Engine::KeyValueStore::Current().SetInt(RotateTutorial::TURNS_COMPLETED_KEY, 25);
    DorixGameSettingsManager::Instance()->GetGameSettings()->dicesPlacedBeforeRotationTutorial = 20;
    // The first cell that takes the lesson's pair is (0,0): row total 1, column total 5, so the pair
    // is 4 and 5, upright, and makes ten across row 0 once turned.
    Layout({"..1..", ".....", "5....", ".....", "....."});
    std::vector<DiceGroup*> offered = Offer({Single(1)});
    // This drop supplies the turn that starts the lesson. The far corner keeps its die out of row
    // 0 and column 0, whose totals decide the lesson's pair.
    Drop(*offered[0], 4, 4);
    RunUntilIdle();
    ASSERT_TRUE(RotateTutorial::IsActive());
    // The lesson is marked as done when it starts, not when it ends, so a player who quits halfway
    // is not given it again.
    EXPECT_TRUE(SaveDataManager::GetBool(RotateTutorial::COMPLETED_KEY, false));
    const std::vector<DiceGroup*> pieces = Tray().GetDiceGroups();
    DiceGroup* pair = nullptr;
    for (DiceGroup* piece : pieces) {
        // Picks the piece in slot 0 and keeps it while the rest are passed over; null remains if
        // that slot is empty.
        pair = piece->GetTraySlotId() == 0 ? piece : pair;
    }
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->GetState().shape, static_cast<int>(DiceGroup::Shape::DOUBLE));
    EXPECT_TRUE(pair->IsRotateAllowed()) << "unlocked for free";
    EXPECT_TRUE(SaveDataManager::GetBool(SaveKeys::GamePlay::ROTATE_PRESSED, false));
    EXPECT_TRUE(Cell(2, 2).IsBusy()) << "the board waits for the turn";

    // A real tap goes through the input path, so it also shows that the lesson's overlay does not
    // cover the rotate button.
    TestSupport::PointerDriver::Tap(Engine::RectTransform::Of(Widget(0).GetRotateButton()->GetGameObject()));
    m_game.RunFrames(20);
    ASSERT_EQ(Screen().GetGameObject()->GetComponentInChildren<RotateTutorial>()->GetCurrentStep(), 2);
    EXPECT_FALSE(pair->IsRotateAllowed()) << "one turn only, until it is placed";
    // The lesson lifts the pair above its overlay, but never above the pause panel.
    const Engine::Canvas* lift = pair->GetGameObject()->GetComponent<Engine::Canvas>();
    ASSERT_NE(lift, nullptr);
    EXPECT_TRUE(lift->IsSortingRoot());
    Screen().OnPausedPressed();
    m_game.RunFrames(2);
    // The pause has to take away the pair's own sorting, and resuming has to give it back, or the
    // lesson would go on with the pair hidden under its overlay.
    EXPECT_FALSE(lift->IsSortingRoot()) << "the pair is drawn above the pause panel";
    Screen().OnResumePressed();
    m_game.RunFrames(30);
    EXPECT_TRUE(lift->IsSortingRoot());

    // The pair now fits the two cells the board opened, side by side.
    EXPECT_FALSE(Cell(0, 0).IsBusy());
    EXPECT_FALSE(Cell(0, 1).IsBusy());
    // The cell below the corner stays closed, so the pair cannot be dropped upright down column 0.
    EXPECT_TRUE(Cell(1, 0).IsBusy());
    // Looks for the drop position whose covered cells are exactly the two open ones. Comparing
    // sets leaves out the order of the dice, since after the turn the first die may lie on either
    // cell.
    int row = -1;
    int column = -1;
    for (int i = 0; i < Grid().GetGridHeight(); ++i) {
        for (int j = 0; j < Grid().GetGridWidth(); ++j) {
            const auto cells = PlayBot::CellsFor(Grid(), *pair, i, j);
            if (std::set<std::pair<int, int>>(cells.begin(), cells.end()) ==
                std::set<std::pair<int, int>>{{0, 0}, {0, 1}}) {
                row = i;
                column = j;
            }
        }
    }
    // The row is still -1 when no position matched, which would mean that the pair was not turned
    // flat.
    ASSERT_GE(row, 0) << "the turned pair lies across two cells of a row";
    Drop(*pair, row, column);
    RunUntilIdle();
    RotateTutorial* tutorial = Screen().GetGameObject()->GetComponentInChildren<RotateTutorial>();
    EXPECT_EQ(tutorial->GetCurrentStep(), 3);
    EXPECT_FALSE(Cell(3, 3).IsBusy()) << "the board is open again";
    // The 4 and 5 join the 1 already in the row: 4 + 5 + 1 = 10, so that 1 is cleared along with
    // them.
    EXPECT_TRUE(Cell(0, 2).IsEmpty()) << "row 0 made ten";
    tutorial->PressecContinue();
    EXPECT_FALSE(RotateTutorial::IsActive());
    // The turn count is still over the limit, so it is the saved flags that keep the lesson from
    // coming back.
    EXPECT_FALSE(RotateTutorial::DoesMeetRotateTutorialConditions());
}

} // namespace
} // namespace GameplayTest
