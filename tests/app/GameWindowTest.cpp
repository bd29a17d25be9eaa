/*
 * Drives the whole game through its window as a player would and checks what the screens then
 * hold. Each test launches the game, waits for a named screen, clicks or drags with the mouse,
 * runs frames until the result has settled, and reads the singletons and the current screen. The
 * fixture's display, game and play helpers are chained, each built on the one before it. Screen
 * and piece pointers belong to one launch or one visit to a screen, so the tests look them up
 * again after a relaunch or a change of screen. The last test checks little and mostly takes
 * pictures.
 */
#include "engagement/PopUpSettings.h"
#include "engagement/PopupDailyBonus.h"
#include "engagement/PopupWhatsNewValentine.h"
#include "engagement/StartScreen.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Locale.h"
#include "engine/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "gameplay/ChallengeScreen.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelTile.h"
#include "gameplay/ScoreBar.h"
#include "platform/DeviceLocation.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioManager.h"
#include "shell/HapticFeedbackManager.h"
#include "shell/PopupBase.h"
#include "shell/ScreenManager.h"
#include "tests/support/DailyRollOffer.h"
#include "tests/support/PlayBot.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowGame.h"
#include "tests/support/WindowPlay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// The game in a real window on a virtual display of the test's own, 1366x768 like a small laptop:
// what a player sees is read from the screens' own state (their world corners, which one is on top,
// board, tray and score), and the mouse goes through the X server.
namespace {

using Engine::RectTransform;
using Engine::Vector2;
using TestSupport::WindowPlay;

// The sizes expected further down follow from these two numbers: a 9:16 window 768 high is 768 * 9
// / 16 = 432 wide. The 432 and the 768.0f corners are written out there, so they have to change
// together with these.
constexpr int SCREEN_WIDTH = 1366;
constexpr int SCREEN_HEIGHT = 768;

// The ids come in the stack's own order, which is bottom first: the start screen stands before the
// game opened above it.
std::vector<ScreenID> Stack() {
    std::vector<ScreenID> ids;
    for (UI::Screen* screen : UI::ScreenManager::Instance()->GetScreenStack()) {
        ids.push_back(screen->GetScreenID());
    }
    return ids;
}

// A null screen gives null, but the callers use the result at once, so they wait for the screen
// before asking.
RectTransform* RectOf(UI::Screen* screen) {
    return screen != nullptr ? RectTransform::Of(screen->GetGameObject()) : nullptr;
}

// Fetched on each call rather than kept, so no pointer is carried over from one launch to the
// next.
RectTransform* Canvas() {
    return RectTransform::Of(UI::ScreenManager::Instance()->GetCanvasObject());
}

// Corners are compared by index, so both sides must list them in the same order: (0, 0), (0,
// height), (width, height), (width, 0) for the canvas. Half a unit of difference is allowed for
// rounding in the layout. EXPECT rather than ASSERT lets one run report each corner that is off.
void ExpectSameCorners(const std::array<Vector2, 4>& seen, const std::array<Vector2, 4>& expected,
                       const std::string& what) {
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].x, expected[i].x, 0.5f) << what << ", corner " << i;
        EXPECT_NEAR(seen[i].y, expected[i].y, 0.5f) << what << ", corner " << i;
    }
}

class GameWindowTest : public ::testing::Test {
protected:
    // A skip raised here keeps the test body from running. The members are already constructed by
    // then, so the game and play helpers have to accept a display that did not come up.
    void SetUp() override {
        if (!m_display.Problem().empty()) {
            GTEST_SKIP() << m_display.Problem();
        }
    }

    // The piece of that slot carried so that its first die lands on [row][column].
    void PlayOnePiece(int slot = 0, int row = 1, int column = 1) {
        // The piece is chosen by its tray slot, not by its place in the tray's list. A failed
        // ASSERT leaves only this helper and not the test that called it, so a caller that depends
        // on the move checks the board afterwards or wraps the call in ASSERT_NO_FATAL_FAILURE.
        DiceGroup* piece = TestSupport::WindowPlay::PieceInSlot(slot);
        ASSERT_NE(piece, nullptr);
        ASSERT_TRUE(m_play.Drop(*piece, row, column));
    }

    static bool GameOverShown() { return TestSupport::WindowPlay::GameOverShown(); }

    // The pause button, then the pause panel's Home, pressed in the game on screen.
    void HomeFromThePause() {
        // Needs the gameplay screen to be the current one, as its pointer is used without a check.
        GameplayScreen* game = GameplayScreen::GetCurrent();
        ASSERT_TRUE(m_game.Click(RectTransform::Of(game->m_pauseButton->GetGameObject())));
        // The panel may be unset or still hidden just after the click, so both are polled before
        // its Home button is looked up.
        ASSERT_TRUE(
            m_game.RunUntil([game] { return game->m_pauseUI && game->m_pauseUI->IsActiveInHierarchy(); }));
        ASSERT_TRUE(m_game.Click(RectTransform::Of(game->m_pauseUI->FindChild("Card/Menu/HomeButton"))));
        ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    }

    void PlayToTheEnd() {
        // A fixed seed makes the generator give the same numbers on each run. The adventure test
        // needs the level played with them to end with at least one star.
        std::mt19937 random(7);
        ASSERT_TRUE(m_play.PlayToTheEnd(random))
            << "score " << GameplayScreen::GetCurrent()->GetScoreBar()->Score();
    }

    // A drag across the map's middle; dy < 0 pulls the map down (later chapters).
    void DragMap(ChallengeScreen* map, float dy) {
        // The drag is centred on the viewport and covers dy in all: for dy = -300 the button goes
        // down at centre.y + 150 and comes up at centre.y - 150. The pointer is moved before the
        // press, otherwise the way to the starting point would count as part of the drag.
        const Vector2 centre = RectTransform::Of(map->m_viewport->GetGameObject())->GetPosition();
        ASSERT_TRUE(m_game.MoveTo(centre - Vector2{0.0f, dy / 2}));
        ASSERT_TRUE(m_game.Press());
        ASSERT_TRUE(m_game.MoveTo(centre + Vector2{0.0f, dy / 2}, 10));
        ASSERT_TRUE(m_game.Release());
        // The map gets two frames to take in the release before a caller reads its scroll or
        // middle chunk.
        m_game.RunFrames(2);
    }

    // What the window shows, into the folder DORIX_SHOTS names (pictures for the docs).
    static void Shot(const std::string& name) {
        // Without the variable this does nothing, so an ordinary run writes no pictures. The name
        // is given without its extension.
        if (const char* folder = std::getenv("DORIX_SHOTS")) {
            TestSupport::WindowPlay::Shot(std::filesystem::path(folder) / (name + ".png"));
        }
    }

    // The order of these three matters: each takes a reference to the one above it, and they are
    // destroyed in reverse, the display last.
    TestSupport::VirtualDisplay m_display{SCREEN_WIDTH, SCREEN_HEIGHT};
    TestSupport::WindowGame m_game{m_display};
    TestSupport::WindowPlay m_play{m_game};
};

// Checks from the outside in: video driver, renderer, window, canvas, game screen, then the state
// of the new game. A failure in an early layer usually explains those after it.
TEST_F(GameWindowTest, AFirstStartOpensTheGameInAWindowThatFitsTheScreen) {
    ASSERT_TRUE(m_game.Launch());
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    // A display that answers is used, never a driver that shows nothing.
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    // The virtual display has no GPU: SDL's own renderer rather than GL emulated in software.
    SDL_RendererInfo renderer{};
    ASSERT_EQ(SDL_GetRendererInfo(Engine::Application::GetWindow()->GetSdlRenderer(), &renderer), 0);
    EXPECT_STREQ(renderer.name, "software");

    // The largest 9:16 window the screen holds, all of it on the screen.
    SDL_Window* window = Engine::Application::GetWindow()->GetSdlWindow();
    // The position starts at -1 so that values SDL did not fill in fail the checks against 0
    // below.
    int x = -1, y = -1, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    // The height is what limits the window: using the full 1366 of width at 9:16 would need a
    // height of about 2428, far more than the 768 there is.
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

// The start screen is reached in two ways, from a running game and by a launch of its own, and
// measured the same number of frames after it appears. The corners are copied into arrays, so the
// first set stays valid once that game has been replaced.
TEST_F(GameWindowTest, HomeFromThePauseShowsTheStartScreenWhereAFreshStartDoes) {
    ASSERT_TRUE(m_game.Launch());
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    ASSERT_NO_FATAL_FAILURE(HomeFromThePause());
    m_game.RunFrames(30);
    const std::array<Vector2, 4> afterHome =
        RectOf(UI::ScreenManager::Instance()->GetCurrentScreen())->GetWorldCorners();
    // Taken from the first launch and used against the second, which works because both windows
    // open on the same display and get the same size.
    const std::array<Vector2, 4> canvas = Canvas()->GetWorldCorners();

    ASSERT_TRUE(m_game.LaunchWithTutorialDone());
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    m_game.RunFrames(30);
    const std::array<Vector2, 4> fresh =
        RectOf(UI::ScreenManager::Instance()->GetCurrentScreen())->GetWorldCorners();
    // The fresh screen is held against the canvas first, so a failure tells whether the reference
    // itself is off or only the screen shown after Home.
    ExpectSameCorners(fresh, canvas, "a fresh start screen");
    ExpectSameCorners(afterHome, fresh, "the start screen after Home");
}

TEST_F(GameWindowTest, PlayOnTheStartScreenStartsTheEndlessGameAboveIt) {
    ASSERT_TRUE(m_game.LaunchWithTutorialDone());
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    UI::Screen* start = UI::ScreenManager::Instance()->GetCurrentScreen();
    ASSERT_TRUE(m_game.Click(RectTransform::Of(start->GetGameObject()->FindChild("SecondPlayButton"))));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::GAMEPLAY_SCREEN))
        << "top: " << static_cast<int>(WindowPlay::TopScreen());
    // The whole list is compared, so a screen left over, missing or in the wrong order fails as
    // well.
    EXPECT_EQ(Stack(), (std::vector<ScreenID>{ScreenID::START_SCREEN, ScreenID::GAMEPLAY_SCREEN}));
    EXPECT_EQ(LevelManager::Instance()->GetLevelNumber(), LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    GameplayScreen* game = GameplayScreen::GetCurrent();
    ASSERT_NE(game, nullptr);
    ExpectSameCorners(RectOf(game)->GetWorldCorners(), Canvas()->GetWorldCorners(), "gameplay screen");
    EXPECT_EQ(game->GetTray()->GetDiceGroups().size(), static_cast<size_t>(DiceGroupTray::SLOT_COUNT));
}

TEST_F(GameWindowTest, ARelaunchAfterClosingMidGameStartsAWholeNewGame) {
    ASSERT_TRUE(m_game.Launch());
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    // A fresh data folder starts the tutorial: its first piece goes where it asks.
    GameplayScreen* first = GameplayScreen::GetCurrent();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->m_ftue && first->m_ftue->IsStarted());
    EXPECT_TRUE(first->m_ftue->GetGameObject()->FindChild("Tutorial")->IsActiveSelf());
    DiceGroup* trio = nullptr;
    for (DiceGroup* piece : first->GetTray()->GetDiceGroups()) {
        // Keeps the piece already found unless this one sits in slot 1, so the order of the tray's
        // list does not matter. It stays null if no piece has that slot.
        trio = piece->GetTraySlotId() == 1 ? piece : trio;
    }
    ASSERT_NE(trio, nullptr);
    // Written in ascending row, then column, because the cells it is compared with are sorted that
    // way first.
    const std::vector<std::pair<int, int>> wanted{{1, 2}, {2, 2}, {2, 3}};
    int anchorRow = -1;
    int anchorColumn = -1;
    // Tries each cell of the board as the place for the trio's first die and keeps the one whose
    // covered cells are exactly the wanted ones. This avoids assuming which of the three dice
    // comes first in the piece. If nothing matches, the anchor stays at -1 and the check after the
    // loops stops the test.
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
    // Proves that the first game really had dice on the board and a piece gone from the tray.
    // Without that, the empty board after the relaunch would show nothing.
    ASSERT_GT(GridPiece::GetNumDiceOnGrid(), 0);
    ASSERT_LT(GameplayScreen::GetCurrent()->GetTray()->GetDiceGroups().size(),
              static_cast<size_t>(DiceGroupTray::SLOT_COUNT));

    // The tutorial is not done, so the saved game is not offered: the tutorial starts anew.
    m_game.Close();
    // From here on the pointers taken before Close (first, trio) are not used again; the game is
    // looked up anew.
    ASSERT_TRUE(m_game.Launch(2));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    m_game.RunFrames(30);
    GameplayScreen* game = GameplayScreen::GetCurrent();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 0);
    EXPECT_EQ(game->GetScoreBar()->Score(), 0);
    EXPECT_EQ(game->GetTray()->GetDiceGroups().size(), static_cast<size_t>(DiceGroupTray::SLOT_COUNT));
}

// One long path, where each part leans on the one before: the stars won on the level are compared
// with the map, and the map's back button leads to the settings.
TEST_F(GameWindowTest, AStarWonOnTheFirstAdventureLevelShowsOnTheMapAndTheSettingsSwitchSound) {
    ASSERT_TRUE(m_game.LaunchWithTutorialDone());
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    m_game.RunFrames(30);
    Shot("start_screen");
    UI::Screen* start = UI::ScreenManager::Instance()->GetCurrentScreen();

    // An endless game first, then Home.
    ASSERT_TRUE(m_game.Click(RectTransform::Of(start->GetGameObject()->FindChild("SecondPlayButton"))));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    PlayOnePiece();
    ASSERT_NO_FATAL_FAILURE(HomeFromThePause());

    // Play opens the adventure map; drags bring chapter three into view and back.
    start = UI::ScreenManager::Instance()->GetCurrentScreen();
    // PlayButton leads to the map, while SecondPlayButton, used above, starts the endless game
    // directly.
    ASSERT_TRUE(m_game.Click(RectTransform::Of(start->GetGameObject()->FindChild("PlayButton"))));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::CHALLENGES_SCREEN));
    auto* map = dynamic_cast<ChallengeScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    ASSERT_NE(map, nullptr);
    m_game.RunFrames(30);
    // Chunk indexes start at 0, so 2 is the third chapter. The limit of 30 drags turns a map that
    // does not move into a failed check instead of an endless loop.
    for (int drag = 0; drag < 30 && map->GetMiddleChunkIndex() < 2; ++drag) {
        DragMap(map, -300.0f);
    }
    EXPECT_EQ(map->GetMiddleChunkIndex(), 2);
    // Levels count from 0 as well: tile 25 is the twenty-sixth level, and tile 0 opens level
    // number 0.
    ASSERT_NE(map->FindTile(25), nullptr);
    // Twenty frames after each drag let the map coast before its scroll is read again.
    for (int drag = 0; drag < 40 && map->GetScroll() > 0.0f; ++drag) {
        DragMap(map, 300.0f);
        m_game.RunFrames(20);
    }
    // The map must be at rest before the click, or the tile could slide away from under the
    // pointer.
    ASSERT_TRUE(m_game.RunUntil([map] { return map->GetScrollSpeed() == 0.0f; }));
    LevelTile* first = map->FindTile(0);
    ASSERT_NE(first, nullptr);
    // No stars beforehand, so the ones counted after the game can only come from playing it.
    EXPECT_EQ(LevelTile::GetNumberStars(0, LevelManager::Instance()->GetChallenges()[0].get()), 0);
    ASSERT_TRUE(m_game.Click(RectTransform::Of(first->m_face->GetGameObject())));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::GAMEPLAY_SCREEN));
    EXPECT_EQ(LevelManager::Instance()->GetLevelNumber(), 0);

    PlayToTheEnd();
    const int stars = LevelTile::GetNumberStars(0, LevelManager::Instance()->GetChallenges()[0].get());
    // Besides checking the win, this keeps the star loop below from passing with nothing to look
    // at.
    ASSERT_GE(stars, 1) << "the level ended without a star";
    GameplayScreen* game = GameplayScreen::GetCurrent();
    Engine::GameObject* home = game->m_gameOverUI->FindChild("Card/Options/HomeButton");
    ASSERT_NE(home, nullptr);
    // The button can be found while the game over panel is still hidden, so the click waits until
    // it is active.
    ASSERT_TRUE(m_game.RunUntil([home] { return home->IsActiveInHierarchy(); }));
    ASSERT_TRUE(m_game.Click(RectTransform::Of(home)));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::CHALLENGES_SCREEN));
    // Looked up again rather than reusing the earlier pointer, and the tile likewise.
    map = dynamic_cast<ChallengeScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    ASSERT_NE(map, nullptr);
    m_game.RunFrames(90);
    first = map->FindTile(0);
    ASSERT_NE(first, nullptr);
    // Star indexes start at 0: with two stars won, stars 0 and 1 must be in the lit state.
    for (int star = 0; star < stars; ++star) {
        EXPECT_EQ(first->GetStarState(star), LevelTile::ANIM_1STAR) << "star " << star;
    }
    // The map's total equals this one level's stars because no other level has been won; the
    // endless game adds none.
    EXPECT_EQ(map->m_nStartsText->GetText(), std::to_string(stars));
    EXPECT_TRUE(map->FindTile(1)->IsInteractable());

    // Back home, the settings: sound, music and vibration off and on again.
    ASSERT_TRUE(m_game.Click(RectTransform::Of(map->GetGameObject()->FindChild("Header/BackButton"))));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    start = UI::ScreenManager::Instance()->GetCurrentScreen();
    ASSERT_TRUE(m_game.Click(RectTransform::Of(start->GetGameObject()->FindChild("SettingsButton"))));
    Engine::GameObject* popup = nullptr;
    // The lambda stores what it finds in the outer variable, so popup is set once the wait has
    // succeeded.
    ASSERT_TRUE(m_game.RunUntil([&popup] {
        popup = UI::ScreenManager::Instance()->GetCanvasObject()->FindChild("PopUpSettings");
        return popup != nullptr;
    }));
    m_game.RunFrames(30);
    Shot("settings_popup");
    auto* audio = Core::Audio::AudioManager::Instance();
    auto* haptics = Core::Utils::HapticFeedbackManager::Instance();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(haptics, nullptr);
    // A failed ASSERT in here ends only the lambda; the checks after each call then show that the
    // switch did not move.
    const auto toggle = [&](const char* path) {
        ASSERT_TRUE(m_game.Click(RectTransform::Of(popup->FindChild(path))));
        m_game.RunFrames(2);
    };
    // The sound switch governs effects and music together, and the music switch further down only
    // the music, so both values are read after each of them.
    toggle("Card/SoundToggleRow/SoundToggle");
    EXPECT_FALSE(audio->SFXEnabled());
    EXPECT_FALSE(audio->MusicEnabled());
    toggle("Card/SoundToggleRow/SoundToggle");
    EXPECT_TRUE(audio->SFXEnabled());
    EXPECT_TRUE(audio->MusicEnabled());
    toggle("Card/MusicToggleRow/MusicToggle");
    EXPECT_FALSE(audio->MusicEnabled());
    EXPECT_TRUE(audio->SFXEnabled());
    toggle("Card/HapticsToggleRow/HapticsToggle");
    EXPECT_FALSE(haptics->HapticEnabled());
    toggle("Card/HapticsToggleRow/HapticsToggle");
    EXPECT_TRUE(haptics->HapticEnabled());
    ASSERT_TRUE(m_game.Click(RectTransform::Of(popup->FindChild("Card/CloseButton"))));
    ASSERT_TRUE(m_game.RunUntil([] { return Core::Utils::PopupBase::NumPopupsActive() == 0; }));
}

// The pictures of the docs folder; only when DORIX_SHOTS names where they go.
TEST_F(GameWindowTest, PicturesOfTheHomeScreens) {
    if (std::getenv("DORIX_SHOTS") == nullptr) {
        GTEST_SKIP() << "DORIX_SHOTS is not set";
    }
    ASSERT_TRUE(m_game.LaunchWithTutorialDone());
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    LevelManager* levels = LevelManager::Instance();
    // Fills in progress before the map is opened, so that the map shows it. The completion call
    // names no level and acts on the one set just before it. Its argument runs 1, 2, 3, 1, 2, 3
    // and so on; level 12, the last, gets 1.
    for (int level = 0; level < 13; ++level) {
        levels->SetCurrentLevel(level);
        levels->SetCurrentLevelComplete(1 + level % 3);
    }
    UI::Screen* start = UI::ScreenManager::Instance()->GetCurrentScreen();
    ASSERT_TRUE(m_game.Click(RectTransform::Of(start->GetGameObject()->FindChild("PlayButton"))));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::CHALLENGES_SCREEN));
    m_game.RunFrames(150);
    Shot("adventure_map");
    auto* map = dynamic_cast<ChallengeScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    ASSERT_TRUE(m_game.Click(RectTransform::Of(map->GetGameObject()->FindChild("Header/BackButton"))));
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));

    // The offer has to be in place before the check, as the check decides whether the popup
    // appears.
    TestSupport::OfferDailyRoll();
    PopupDailyBonus::CheckForDailyBonusPopup(PopupDailyBonus::Locations::START_SCREEN);
    Engine::GameObject* daily = nullptr;
    ASSERT_TRUE(m_game.RunUntil([&daily] {
        daily = UI::ScreenManager::Instance()->GetCanvasObject()->FindChild("PopupDailyBonus");
        return daily != nullptr;
    }));
    m_game.RunFrames(40); // the card has popped in
    ASSERT_TRUE(m_game.Click(RectTransform::Of(daily->FindChild("Card/RollButton"))));
    // Leaves time for the roll to finish before the picture is taken and Collect is pressed.
    m_game.RunFrames(200);
    Shot("daily_bonus");
    ASSERT_TRUE(m_game.Click(RectTransform::Of(daily->FindChild("Card/CollectButton"))));
    // The next popup opens only after this one has left the canvas, so the two do not share a
    // picture.
    ASSERT_TRUE(m_game.RunUntil([] {
        return UI::ScreenManager::Instance()->GetCanvasObject()->FindChild("PopupDailyBonus") == nullptr;
    }));

    auto* news =
        Core::Utils::PopupBase::ShowPopup<PopupWhatsNewValentine>(PopupWhatsNewValentine::TEMPLATE_PATH);
    ASSERT_NE(news, nullptr);
    m_game.RunFrames(40);
    Shot("whats_new_popup");
    news->OnOKPressed();
    m_game.Close();

    // Set while no game is running, so that the next launch builds its start screen in Arabic from
    // the beginning.
    Engine::Locale::SetOverride("ar-EG");
    Platform::DeviceLocation::SetLanguageCode("ar-EG");
    ASSERT_TRUE(m_game.LaunchWithTutorialDone());
    ASSERT_TRUE(m_play.WaitForScreen(ScreenID::START_SCREEN));
    m_game.RunFrames(40);
    Shot("start_screen_ar");
    // Both settings are static and would outlast this test, so they are put back for whatever runs
    // next in the same process.
    Engine::Locale::SetOverride("en-GB");
    Platform::DeviceLocation::Reset();
}

} // namespace
