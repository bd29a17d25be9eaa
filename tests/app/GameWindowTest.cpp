#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/ScoreBar.h"
#include "shell/ScreenManager.h"
#include "tests/support/PlayBot.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowGame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The game in a real window on a virtual display of the test's own, 1366x768 like a small laptop:
// what a player sees is read from the screens' own state (their world corners, which one is on top,
// board, tray and score), and the mouse goes through the X server.
namespace {

using Engine::RectTransform;
using Engine::Vector2;

constexpr int SCREEN_WIDTH = 1366;
constexpr int SCREEN_HEIGHT = 768;

ScreenID TopScreen() {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    UI::Screen* top = screens != nullptr ? screens->GetCurrentScreen() : nullptr;
    return top != nullptr ? top->GetScreenID() : ScreenID::NONE;
}

std::vector<ScreenID> Stack() {
    std::vector<ScreenID> ids;
    for (UI::Screen* screen : UI::ScreenManager::Instance()->GetScreenStack()) {
        ids.push_back(screen->GetScreenID());
    }
    return ids;
}

RectTransform* RectOf(UI::Screen* screen) {
    return screen != nullptr ? RectTransform::Of(screen->GetGameObject()) : nullptr;
}

RectTransform* Canvas() {
    return RectTransform::Of(UI::ScreenManager::Instance()->GetCanvasObject());
}

void ExpectSameCorners(const std::array<Vector2, 4>& seen, const std::array<Vector2, 4>& expected,
                       const std::string& what) {
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].x, expected[i].x, 0.5f) << what << ", corner " << i;
        EXPECT_NEAR(seen[i].y, expected[i].y, 0.5f) << what << ", corner " << i;
    }
}

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_display.Problem().empty()) {
            GTEST_SKIP() << m_display.Problem();
        }
    }

    bool NoTransition() { return !UI::ScreenManager::Instance()->IsTransitionInProgress(); }
    bool WaitForScreen(ScreenID id) {
        return m_game.RunUntil([&] { return TopScreen() == id && NoTransition(); });
    }

    // The first piece of the tray carried onto the middle of the empty board, as a player drags it.
    // The piece of that slot, with its first die on [row][column].
    void PlayOnePiece(int slot = 0, int row = 1, int column = 1) {
        GameplayScreen* screen = GameplayScreen::GetCurrent();
        ASSERT_NE(screen, nullptr);
        std::vector<DiceGroup*> pieces = screen->GetTray()->GetDiceGroups();
        std::erase_if(pieces, [slot](const DiceGroup* piece) { return piece->GetTraySlotId() != slot; });
        ASSERT_FALSE(pieces.empty());
        DiceGroup& piece = *pieces.front();
        const Vector2 start = RectTransform::Of(piece.GetGameObject())->GetPosition();
        ASSERT_TRUE(m_game.MoveTo(start));
        ASSERT_TRUE(m_game.Press());
        ASSERT_TRUE(m_game.MoveTo(start + Vector2{0.0f, 40.0f}, 4));
        m_game.RunFrames(12); // the piece grows to its size on the board
        const GridCreator& grid = *screen->GetGrid();
        ASSERT_TRUE(m_game.MoveTo(GameplayTest::PlayBot::CarryTarget(grid, piece, row, column), 12));
        ASSERT_TRUE(m_game.Release());
        ASSERT_TRUE(m_game.RunUntil([] { return GameplayTest::PlayBot::IsIdle(); }));
    }

    TestSupport::VirtualDisplay m_display{SCREEN_WIDTH, SCREEN_HEIGHT};
    TestSupport::WindowGame m_game{m_display};
};

TEST_F(GameWindowTest, AFirstStartOpensTheGameInAWindowThatFitsTheScreen) {
    ASSERT_TRUE(m_game.Launch());
    ASSERT_TRUE(WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    // A display that answers is used, never a driver that shows nothing.
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    // The virtual display has no GPU: SDL's own renderer rather than GL emulated in software.
    SDL_RendererInfo renderer{};
    ASSERT_EQ(SDL_GetRendererInfo(Engine::Application::GetWindow()->GetSdlRenderer(), &renderer), 0);
    EXPECT_STREQ(renderer.name, "software");

    // The largest 9:16 window the screen holds, all of it on the screen.
    SDL_Window* window = Engine::Application::GetWindow()->GetSdlWindow();
    int x = -1, y = -1, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 432);
    EXPECT_EQ(height, SCREEN_HEIGHT);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + width, SCREEN_WIDTH);
    EXPECT_LE(y + height, SCREEN_HEIGHT);
    EXPECT_EQ(Engine::Screen::Width(), 432);
    EXPECT_EQ(Engine::Screen::Height(), SCREEN_HEIGHT);

    // The canvas covers the window, and the game screen the canvas.
    const std::array<Vector2, 4> window_corners = Canvas()->GetWorldCorners();
    ExpectSameCorners(
        window_corners,
        {Vector2{0.0f, 0.0f}, Vector2{0.0f, 768.0f}, Vector2{432.0f, 768.0f}, Vector2{432.0f, 0.0f}},
        "canvas");
    GameplayScreen* game = GameplayScreen::GetCurrent();
    ASSERT_NE(game, nullptr);
    ExpectSameCorners(RectOf(game)->GetWorldCorners(), window_corners, "gameplay screen");
    EXPECT_EQ(LevelManager::Instance()->GetLevelNumber(), LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    EXPECT_EQ(game->GetTray()->GetDiceGroups().size(), static_cast<size_t>(DiceGroupTray::SLOT_COUNT));
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 0);
    EXPECT_EQ(game->GetScoreBar()->Score(), 0);
}

TEST_F(GameWindowTest, HomeFromThePauseShowsTheStartScreenWhereAFreshStartDoes) {
    ASSERT_TRUE(m_game.Launch());
    ASSERT_TRUE(WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    GameplayScreen* game = GameplayScreen::GetCurrent();
    ASSERT_TRUE(m_game.Click(RectTransform::Of(game->m_pauseButton->GetGameObject())));
    ASSERT_TRUE(
        m_game.RunUntil([game] { return game->m_pauseUI && game->m_pauseUI->IsActiveInHierarchy(); }));
    ASSERT_TRUE(m_game.Click(RectTransform::Of(game->m_pauseUI->FindChild("Card/Menu/HomeButton"))));
    ASSERT_TRUE(WaitForScreen(ScreenID::START_SCREEN));
    m_game.RunFrames(30);
    const std::array<Vector2, 4> afterHome =
        RectOf(UI::ScreenManager::Instance()->GetCurrentScreen())->GetWorldCorners();
    const std::array<Vector2, 4> canvas = Canvas()->GetWorldCorners();

    ASSERT_TRUE(m_game.LaunchWithTutorialDone());
    ASSERT_TRUE(WaitForScreen(ScreenID::START_SCREEN));
    m_game.RunFrames(30);
    const std::array<Vector2, 4> fresh =
        RectOf(UI::ScreenManager::Instance()->GetCurrentScreen())->GetWorldCorners();
    ExpectSameCorners(fresh, canvas, "a fresh start screen");
    ExpectSameCorners(afterHome, fresh, "the start screen after Home");
}

TEST_F(GameWindowTest, PlayOnTheStartScreenStartsTheEndlessGameAboveIt) {
    ASSERT_TRUE(m_game.LaunchWithTutorialDone());
    ASSERT_TRUE(WaitForScreen(ScreenID::START_SCREEN));
    UI::Screen* start = UI::ScreenManager::Instance()->GetCurrentScreen();
    ASSERT_TRUE(m_game.Click(RectTransform::Of(start->GetGameObject()->FindChild("SecondPlayButton"))));
    ASSERT_TRUE(WaitForScreen(ScreenID::GAMEPLAY_SCREEN)) << "top: " << static_cast<int>(TopScreen());
    EXPECT_EQ(Stack(), (std::vector<ScreenID>{ScreenID::START_SCREEN, ScreenID::GAMEPLAY_SCREEN}));
    EXPECT_EQ(LevelManager::Instance()->GetLevelNumber(), LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    GameplayScreen* game = GameplayScreen::GetCurrent();
    ASSERT_NE(game, nullptr);
    ExpectSameCorners(RectOf(game)->GetWorldCorners(), Canvas()->GetWorldCorners(), "gameplay screen");
    EXPECT_EQ(game->GetTray()->GetDiceGroups().size(), static_cast<size_t>(DiceGroupTray::SLOT_COUNT));
}

TEST_F(GameWindowTest, ARelaunchAfterClosingMidGameStartsAWholeNewGame) {
    ASSERT_TRUE(m_game.Launch());
    ASSERT_TRUE(WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    // A fresh data folder starts the tutorial: its first piece goes where it asks.
    GameplayScreen* first = GameplayScreen::GetCurrent();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->m_ftue && first->m_ftue->IsStarted());
    EXPECT_TRUE(first->m_ftue->GetGameObject()->FindChild("Tutorial")->IsActiveSelf());
    DiceGroup* trio = nullptr;
    for (DiceGroup* piece : first->GetTray()->GetDiceGroups()) {
        trio = piece->GetTraySlotId() == 1 ? piece : trio;
    }
    ASSERT_NE(trio, nullptr);
    const std::vector<std::pair<int, int>> wanted{{1, 2}, {2, 2}, {2, 3}};
    int anchorRow = -1;
    int anchorColumn = -1;
    for (int row = 0; row < first->GetGrid()->GetGridHeight(); ++row) {
        for (int column = 0; column < first->GetGrid()->GetGridWidth(); ++column) {
            auto cells = GameplayTest::PlayBot::CellsFor(*first->GetGrid(), *trio, row, column);
            std::sort(cells.begin(), cells.end());
            if (cells == wanted) {
                anchorRow = row;
                anchorColumn = column;
            }
        }
    }
    ASSERT_GE(anchorRow, 0);
    PlayOnePiece(1, anchorRow, anchorColumn);
    ASSERT_GT(GridPiece::GetNumDiceOnGrid(), 0);
    ASSERT_LT(GameplayScreen::GetCurrent()->GetTray()->GetDiceGroups().size(),
              static_cast<size_t>(DiceGroupTray::SLOT_COUNT));

    // The tutorial is not done, so the saved game is not offered: the tutorial starts anew.
    m_game.Close();
    ASSERT_TRUE(m_game.Launch(2));
    ASSERT_TRUE(WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    m_game.RunFrames(30);
    GameplayScreen* game = GameplayScreen::GetCurrent();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 0);
    EXPECT_EQ(game->GetScoreBar()->Score(), 0);
    EXPECT_EQ(game->GetTray()->GetDiceGroups().size(), static_cast<size_t>(DiceGroupTray::SLOT_COUNT));
}

} // namespace
