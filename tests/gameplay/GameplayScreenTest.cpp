/*
 * Plays the gameplay screen inside a booted game harness, with taps, drags, the back key and
 * direct calls to its handlers, and checks which panels are active, what lies on the board and
 * what was saved. The fixture tests lay out a board from rows of text, offer chosen pieces, drop
 * them and then run frames, since a screen change takes game time to show. The board-size, shuffle
 * and video tests also change shared level data, settings or replaceable functions; they keep the
 * old values first and put them back on their last lines.
 */
#include "gameplay/GameplayScreen.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "economy/RewardedVideos.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Counter.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/DiceGroupTrayShuffle.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/UndoButton.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/PopupBase.h"
#include "shell/PopupYesNo.h"
#include "shell/ScreenManager.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlayBot.h"
#include "tests/support/PointerDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using GameplayTest::PlayBot;
using GameplayTest::PlayFixture;
using GameplayScreenFlow = PlayFixture;

bool IsActive(const Engine::Ref<Engine::GameObject>& object) {
    return object && object->IsActiveSelf();
}

ScreenID CurrentScreen() {
    UI::Screen* screen = UI::ScreenManager::Instance()->GetCurrentScreen();
    return screen != nullptr ? screen->GetScreenID() : ScreenID::NONE;
}

// Uses its own harness and not the fixture, because the subject is the state that Boot leads to,
// with nothing laid out or offered beforehand.
TEST(GameplayScreenBoot, AFirstRunOpensTheEndlessGameOnItsFirstFrame) {
    TestSupport::GameHarness game;
    game.Boot();
    game.RunFrames(30);
    EXPECT_EQ(CurrentScreen(), ScreenID::GAMEPLAY_SCREEN);
    EXPECT_EQ(LevelManager::Instance()->GetLevelNumber(), LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    GameplayScreen* screen = GameplayScreen::GetCurrent();
    ASSERT_NE(screen, nullptr);
    // The tutorial is due: nothing is asked, and the tray is ready to play.
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
    EXPECT_EQ(screen->GetTray()->GetDiceGroups().size(), 3u);
    EXPECT_FALSE(screen->IsMenuPopupActive());
}

TEST_F(GameplayScreenFlow, PauseBlocksTheBoardAndTheBackKeyClosesAndOpensIt) {
    Layout({".....", ".....", ".....", ".....", "....."});
    // The same piece serves both halves of the test: the drag under the panel must not place it,
    // and once the panel is closed it must land on the very same cell. That shows the panel
    // stopped the first try, not an unplayable target.
    std::vector<DiceGroup*> pieces = Offer({Single(3)});
    // The template's buttons, pressed with the pointer.
    TestSupport::PointerDriver::Tap(Engine::RectTransform::Of(Screen().m_pauseButton->GetGameObject()));
    m_game.RunFrames(2);
    ASSERT_TRUE(IsActive(Screen().m_pauseUI));
    EXPECT_TRUE(Screen().IsMenuPopupActive());
    // A drag under the panel moves nothing.
    PlayBot::DragPiece(Grid(), *pieces[0], 2, 2);
    m_game.RunFrames(10);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 0);

    // With the panel open the back key closes it, and with the panel closed the next press opens
    // it, so two presses end where they began.
    m_game.PressBack();
    m_game.RunFrames(2);
    EXPECT_FALSE(IsActive(Screen().m_pauseUI));
    m_game.PressBack();
    m_game.RunFrames(2);
    EXPECT_TRUE(IsActive(Screen().m_pauseUI));
    Engine::GameObject* resume = Screen().m_pauseUI->FindChild("Card/Menu/ResumeButton");
    ASSERT_NE(resume, nullptr);
    TestSupport::PointerDriver::Tap(Engine::RectTransform::Of(resume));
    m_game.RunFrames(2);
    EXPECT_FALSE(IsActive(Screen().m_pauseUI));
    Drop(*pieces[0], 2, 2);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 1);
}

TEST_F(GameplayScreenFlow, RestartFromThePauseEndsTheGameAndStartsANewOne) {
    // The dropped 3 makes the top row 1 + 2 + 3 = 6, short of ten, so three dice stay on the
    // board. The zero expected after the restart therefore comes from clearing the board, not from
    // a completed line.
    Layout({"12...", ".....", ".....", ".....", "....."});
    Drop(*Offer({Single(3)})[0], 0, 2);
    Screen().OnPausedPressed();
    Screen().OnPauseRestartSelected();
    EXPECT_TRUE(IsActive(Screen().m_restartConfirmation));
    Screen().OnRestartCancel();
    EXPECT_FALSE(IsActive(Screen().m_restartConfirmation));
    Screen().OnPauseRestartSelected();
    Screen().OnPauseMenuRetryPressed();
    m_game.RunFrames(5);
    ASSERT_EQ(m_gameOvers.size(), 1u);
    EXPECT_EQ(m_gameOvers[0], std::make_pair(false, ScoreBar::GameoverLocation::PAUSE_RETRY));
    EXPECT_FALSE(IsActive(Screen().m_pauseUI));
    EXPECT_FALSE(IsActive(Screen().m_gameOverUI));
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 0);
    EXPECT_EQ(Score().Score(), 0);
    EXPECT_EQ(Tray().GetDiceGroups().size(), 3u);
    EXPECT_EQ(Core::Utils::SaveDataManager::GetInt("games_played", 0), 1);
    // The new game plays and saves.
    Drop(*Offer({Single(1)})[0], 4, 4);
    EXPECT_EQ(m_saves, (std::vector<int>{1, 1}));
}

TEST_F(GameplayScreenFlow, HomeFromThePauseKeepsTheGameAndHomeFromGameOverLeavesOnce) {
    Layout({"12...", ".....", ".....", ".....", "....."});
    Drop(*Offer({Single(3)})[0], 0, 2);
    Screen().OnPausedPressed();
    Screen().OnPauseQuitSelected();
    m_game.RunFrames(40);
    EXPECT_EQ(CurrentScreen(), ScreenID::START_SCREEN);
    // Leaving for home does not end the game, so no game over is recorded and the saved tray must
    // remain for the return.
    EXPECT_TRUE(m_gameOvers.empty());
    EXPECT_TRUE(Core::Utils::SaveDataManager::GetBool("tray_saved_", "-1", false));

    DorixScreenManager::PushScreen(DorixScreenManager::GAMEPLAY_SCREEN);
    m_game.RunFrames(40);
    ASSERT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 1);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 2);
    Engine::GameObject* popup = Screen().GetGameObject()->GetRoot()->FindChild("PopupYesNo");
    ASSERT_NE(popup, nullptr);
    // Yes resumes the kept game, so the 1, the 2 and the dropped 3 are on the board again.
    popup->GetComponent<PopupYesNo>()->PressedYes();
    m_game.RunFrames(5);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 3);

    // Two cells are free, [0][0] and [2][2], and they do not touch. The single fills the first and
    // makes five ones in its row and column, 5 and not ten, so nothing clears. The double then
    // needs two neighbouring cells while just one is left, and the game ends.
    Layout({".1111", "11111", "11.11", "11111", "11111"});
    Drop(*Offer({Single(1), Double(1, 1)})[0], 0, 0);
    RunUntilIdle();
    m_game.RunFrames(5);
    ASSERT_TRUE(IsActive(Screen().m_gameOverUI));
    Engine::GameObject* home = Screen().m_gameOverUI->FindChild("Card/Options/HomeButton");
    ASSERT_NE(home, nullptr);
    TestSupport::PointerDriver::Tap(Engine::RectTransform::Of(home));
    // The handler is called again right after the tap, before the frames in which the screen
    // leaves, and must not pop a second time.
    Screen().OnGameOverHomePressed();
    m_game.RunFrames(40);
    // One pop: back to the start screen below.
    EXPECT_EQ(CurrentScreen(), ScreenID::START_SCREEN);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 1);
    m_game.RunFrames(200);
    EXPECT_EQ(GameplayScreen::GetCurrent(), nullptr);
}

} // namespace

namespace {

Engine::Rect Bounds(Engine::GameObject* object) {
    return Engine::RectTransform::Of(object)->GetWorldBounds();
}

// Gives the smallest rectangle around both, as left, top, width and height. For {0, 0, 2, 2} and
// {3, 1, 2, 2} the outer edges are 0, 0, 5 and 3, so the result is {0, 0, 5, 3}.
Engine::Rect Union(const Engine::Rect& a, const Engine::Rect& b) {
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    return {left, top, std::max(a.Right(), b.Right()) - left, std::max(a.Bottom(), b.Bottom()) - top};
}

// The board with the totals around it.
Engine::Rect WithCounters(Engine::GameObject* object, Engine::Rect bounds) {
    if (object->GetComponent<Counter>() != nullptr) {
        bounds = Union(bounds, Bounds(object));
    }
    // The walk covers the whole subtree, so a total counts however deep it hangs. An object
    // without a Counter adds nothing itself, but its children are still visited.
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        bounds = WithCounters(object->GetChild(i), bounds);
    }
    return bounds;
}

bool Meet(const Engine::Rect& a, const Engine::Rect& b) {
    return !a.Intersect(b).IsEmpty();
}

} // namespace

TEST_F(GameplayScreenFlow, NoButtonCoversTheBoardItsTotalsOrTheTrayOnAnyBoardSize) {
    // The level is shared with the grid: writing its size here changes what GenerateGrid builds,
    // so the first width and height are kept to be put back at the end.
    const auto level = LevelManager::Instance()->GetCurrentLevel();
    ASSERT_TRUE(level);
    const int width = level->gridWidth;
    const int height = level->gridHeight;
    auto* shuffle = Screen().GetGameObject()->FindChild("ShuffleButton");
    ASSERT_NE(shuffle, nullptr);
    const std::vector<Engine::GameObject*> buttons = {Screen().m_pauseButton->GetGameObject(),
                                                      Screen().m_collectionButton.Get(),
                                                      Screen().m_undoButton->GetGameObject(), shuffle};
    for (const auto& [w, h] : {std::pair{5, 5}, {6, 6}, {7, 5}, {7, 7}, {5, 7}, {9, 9}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        level->gridWidth = w;
        level->gridHeight = h;
        Grid().GenerateGrid();
        m_game.RunFrames(2);
        const Engine::Rect board = WithCounters(Grid().GetGameObject(), Bounds(Grid().GetGameObject()));
        const Engine::Rect tray = Bounds(Tray().GetGameObject());
        EXPECT_FALSE(Meet(board, tray));
        for (Engine::GameObject* button : buttons) {
            SCOPED_TRACE(button->GetName());
            EXPECT_FALSE(Meet(Bounds(button), board));
            EXPECT_FALSE(Meet(Bounds(button), tray));
        }
    }
    level->gridWidth = width;
    level->gridHeight = height;
    // Restoring the numbers alone would leave the last 9x9 board standing, so the grid is built
    // again.
    Grid().GenerateGrid();
}

TEST_F(GameplayScreenFlow, TheShuffleReelLocksThePiecesTheUndoAndThePauseUntilItEnds) {
    // These functions can be swapped, so the current ones are kept while replacements report a
    // balance of 1000 and accept each charge. The shuffle can then be paid for whatever the
    // account holds.
    const auto balance = CoinAccount::GetBalance;
    const auto record = CoinAccount::RecordChange;
    CoinAccount::GetBalance = [] { return 1000; };
    CoinAccount::RecordChange = [](int, const std::string&) { return true; };
    auto* tray = dynamic_cast<DiceGroupTrayShuffle*>(&Tray());
    ASSERT_NE(tray, nullptr);
    // The undo comes back as the ring allows: a shuffle gives no undo of its own.
    for (const int turns : {2, 0}) {
        SCOPED_TRACE(turns);
        // Both rounds begin with a fresh game, so that undo steps from the round with two turns
        // cannot enable the button in the round with none.
        GameplayEvents::SendRestartEvent();
        RunUntilIdle();
        Layout({".....", ".....", ".....", ".....", "....."});
        // Ones go onto [4][0] and [4][1]. Their sum of 2 completes no line, so the board holds
        // exactly as many dice as there were turns, which is the number the later checks compare
        // with.
        for (int turn = 0; turn < turns; ++turn) {
            Drop(*Offer({Single(1)})[0], 4, turn);
        }
        const bool undo = Screen().m_undoButton->IsEnabled();
        ASSERT_EQ(undo, turns > 0);
        Offer({Single(3), Single(4)});

        TestSupport::PointerDriver::Tap(
            Engine::RectTransform::Of(Screen().GetGameObject()->FindChild("ShuffleButton")));
        m_game.RunFrames(2);
        ASSERT_TRUE(tray->IsShuffling());
        EXPECT_FALSE(Screen().m_undoButton->IsEnabled());
        EXPECT_FALSE(Screen().m_pauseButton->GetInteractable());
        TestSupport::PointerDriver::Tap(Engine::RectTransform::Of(Screen().m_pauseButton->GetGameObject()));
        m_game.RunFrames(2);
        EXPECT_FALSE(IsActive(Screen().m_pauseUI));
        std::vector<DiceGroup*> pieces = Tray().GetDiceGroups();
        ASSERT_EQ(pieces.size(), 2u);
        PlayBot::DragPiece(Grid(), *pieces[0], 1, 1);
        m_game.RunFrames(10);
        EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), turns);

        m_game.RunSeconds(DiceGroupTrayShuffle::REEL_SECONDS);
        EXPECT_FALSE(tray->IsShuffling());
        EXPECT_EQ(Screen().m_undoButton->IsEnabled(), undo);
        EXPECT_TRUE(Screen().m_pauseButton->GetInteractable());
        pieces = Tray().GetDiceGroups();
        ASSERT_EQ(pieces.size(), 2u);
        Drop(*pieces[0], 1, 1);
        // Asks for more dice rather than exactly one more, since the test assumes nothing about
        // the shape the shuffle dealt.
        EXPECT_GT(GridPiece::GetNumDiceOnGrid(), turns);
    }
    CoinAccount::GetBalance = balance;
    CoinAccount::RecordChange = record;
}

TEST_F(GameplayScreenFlow, TheFirstVideoShuffleExplainsItselfUntilConfirmedAndOnlyConfirmShuffles) {
    const auto show = RewardedVideos::ShowUserRequestedAd;
    std::vector<std::string> videos;
    // The replacement notes the location and reports Finished before it returns, so the result
    // arrives within the same call. It holds a reference to the local list, which is why the kept
    // function has to be back in place before the test returns.
    RewardedVideos::ShowUserRequestedAd = [&videos](std::function<void(RewardedVideos::VideoResult)> onFinish,
                                                    const std::string& location) {
        videos.push_back(location);
        onFinish(RewardedVideos::VideoResult::Finished);
    };
    auto& settings = *DorixGameSettingsManager::Instance()->GetGameSettings();
    const bool usesCoins = settings.shuffleSettings->usesCoins;
    settings.shuffleSettings->usesCoins = false;
    // The screen is opened anew once the setting has changed, and the tray is looked up
    // afterwards, because the earlier tray belongs to the screen being replaced.
    DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
    m_game.RunFrames(40);
    auto* tray = dynamic_cast<DiceGroupTrayShuffle*>(&Tray());
    ASSERT_NE(tray, nullptr);
    ASSERT_FALSE(tray->UsesCoins());
    // A failed ASSERT inside a lambda leaves just the lambda, so a missing button is recorded as a
    // failure while the test itself runs on.
    const auto tap = [this](const char* button) {
        Engine::GameObject* object = Screen().m_shuffleExplainer->FindChild(std::string("Card/") + button);
        ASSERT_NE(object, nullptr);
        TestSupport::PointerDriver::Tap(Engine::RectTransform::Of(object));
        m_game.RunFrames(2);
    };
    const auto closesWithin = [this](double seconds) {
        m_game.RunSeconds(seconds);
        return !IsActive(Screen().m_shuffleExplainer);
    };

    // Cancelled by its button, then by the back key: no video, no shuffle, and it is still due.
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "back" : "cancel");
        tray->OnShufflePressed();
        m_game.RunFrames(2);
        ASSERT_TRUE(IsActive(Screen().m_shuffleExplainer));
        EXPECT_TRUE(Screen().IsMenuPopupActive());
        if (back) {
            m_game.PressBack();
            m_game.RunFrames(2);
        } else {
            tap("CancelButton");
        }
        EXPECT_TRUE(closesWithin(1.0));
        EXPECT_FALSE(IsActive(Screen().m_pauseUI));
        EXPECT_TRUE(videos.empty());
        EXPECT_FALSE(tray->IsShuffling());
    }

    // Confirmed, twice in a row: one video, one shuffle, and the explainer is done with.
    tray->OnShufflePressed();
    m_game.RunFrames(2);
    ASSERT_TRUE(IsActive(Screen().m_shuffleExplainer));
    tap("ConfirmButton");
    // The second tap comes when the first has already been accepted, and must neither show another
    // video nor start another shuffle.
    tap("ConfirmButton");
    EXPECT_EQ(videos, std::vector<std::string>{"reward_ad_shuffle"});
    EXPECT_TRUE(tray->IsShuffling());
    EXPECT_TRUE(closesWithin(DiceGroupTrayShuffle::REEL_SECONDS + 0.2));
    EXPECT_FALSE(tray->IsShuffling());

    // Not again, in this game or on an adventure level.
    for (const int level : {LevelManager::ENDLESS_MODE_LEVEL_NUMBER, 0}) {
        SCOPED_TRACE(level);
        LevelManager::Instance()->SetCurrentLevel(level);
        DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
        m_game.RunFrames(40);
        const std::size_t before = videos.size();
        auto* current = dynamic_cast<DiceGroupTrayShuffle*>(&Tray());
        ASSERT_NE(current, nullptr);
        current->OnShufflePressed();
        m_game.RunFrames(2);
        EXPECT_FALSE(IsActive(Screen().m_shuffleExplainer));
        EXPECT_EQ(videos.size(), before + 1);
        m_game.RunSeconds(DiceGroupTrayShuffle::REEL_SECONDS + 0.2);
    }

    settings.shuffleSettings->usesCoins = usesCoins;
    RewardedVideos::ShowUserRequestedAd = show;
}
