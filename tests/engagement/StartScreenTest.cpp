/*
 * Drives the start screen in a booted game through its own buttons and the back key, then checks
 * the screen stack, the popups and the sounds. The fixture boots the game and stops unless the
 * start screen is alone on the stack, so a test begins from a known place. Presses take effect at
 * once on the stack and popups, while transitions need simulated time, which is why the tests run
 * seconds or frames before looking at the settled state.
 */
#include "engagement/StartScreen.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/ui/Button.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/LevelManager.h"
#include "shell/PopupBase.h"
#include "shell/PopupYesNo.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Looks for the clip by name among all the voices the null backend holds, so an earlier play of
// the same clip also counts. Without a null backend it returns false, which makes the expectation
// fail instead of crashing the test.
bool Played(const std::string& clip) {
    const Engine::NullAudioBackend* audio = Engine::Audio::GetNullBackend();
    if (audio == nullptr) {
        return false;
    }
    const auto& voices = audio->Voices();
    return std::any_of(voices.begin(), voices.end(),
                       [&](const auto& voice) { return voice.clipName == clip; });
}

// Dereferences the instance unchecked, so call it only after the harness has booted the game.
UI::ScreenManager& Screens() {
    return *UI::ScreenManager::Instance();
}

// Gives null for a null screen, a path that finds nothing, or an object without a Button. Callers
// can then assert on one result.
Engine::Button* FindButton(UI::Screen* screen, const char* path) {
    Engine::GameObject* object = screen != nullptr ? screen->GetGameObject()->FindChild(path) : nullptr;
    return object != nullptr ? object->GetComponent<Engine::Button>() : nullptr;
}

class StartScreenFlow : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.BootWithTutorialDone();
        ASSERT_NE(Screens().GetCurrentScreen(), nullptr);
        ASSERT_EQ(Screens().GetCurrentScreen()->GetScreenID(), ScreenID::START_SCREEN);
        // The cast gives null if the current screen has the right ID but another type. A failed
        // assertion in SetUp also keeps the test body from running with a null m_start.
        m_start = dynamic_cast<StartScreen*>(Screens().GetCurrentScreen());
        ASSERT_NE(m_start, nullptr);
        ASSERT_EQ(Screens().GetScreenStackCount(), 1);
    }

    TestSupport::GameHarness m_game;
    // Borrowed from the screen manager. The tests rely on this one object surviving while the game
    // screen lies over it.
    StartScreen* m_start = nullptr;
};

TEST_F(StartScreenFlow, PlayStartsTheEndlessGameOverTheStartScreenAndHomeComesBackToIt) {
    // Whatever level was played last, Play is the endless game.
    LevelManager::Instance()->SetCurrentLevel(3);
    Engine::Button* play = FindButton(m_start, "SecondPlayButton");
    ASSERT_NE(play, nullptr);
    play->Press();
    EXPECT_TRUE(Played("ButtonPositive"));
    // A second press before the screen has come back in starts nothing more.
    play->Press();
    // Two entries are the start screen plus one game screen; a second press that got through would
    // make three.
    EXPECT_EQ(Screens().GetScreenStackCount(), 2);
    UI::Screen* game = Screens().GetCurrentScreen();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetScreenID(), ScreenID::GAMEPLAY_SCREEN);
    // Drawn behind the start screen while that slides away.
    EXPECT_LT(game->GetGameObject()->GetSiblingIndex(), m_start->GetGameObject()->GetSiblingIndex());

    m_game.RunSeconds(1.0);
    EXPECT_FALSE(Screens().IsTransitionInProgress());
    ASSERT_EQ(GameplayScreen::GetCurrent(), game);
    EXPECT_EQ(LevelManager::Instance()->GetLevelNumber(), LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    // The stack lists the bottom screen first, so the start screen stays at index 0, inactive but
    // not destroyed, and Home can return to it.
    const std::vector<UI::Screen*> stack = Screens().GetScreenStack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0], m_start);
    EXPECT_EQ(stack[1], game);
    EXPECT_FALSE(m_start->GetGameObject()->IsActiveSelf());

    // Back pauses the game; Home from the pause leaves it for the same start screen.
    m_game.PressBack();
    Engine::Button* home = FindButton(game, "PausePanel/Card/Menu/HomeButton");
    ASSERT_NE(home, nullptr);
    // Finding the button does not prove that the pause menu is open; being active through all its
    // parents does.
    ASSERT_TRUE(home->GetGameObject()->IsActiveInHierarchy());
    home->Press();
    m_game.RunSeconds(1.0);
    EXPECT_EQ(Screens().GetCurrentScreen(), m_start);
    EXPECT_EQ(Screens().GetScreenStackCount(), 1);
    EXPECT_TRUE(m_start->GetGameObject()->IsActiveInHierarchy());
    EXPECT_FALSE(m_start->IsButtonPressed());

    // Play works again on the way back in.
    FindButton(m_start, "SecondPlayButton")->Press();
    m_game.RunSeconds(1.0);
    EXPECT_EQ(Screens().GetScreenStackCount(), 2);
    EXPECT_EQ(Screens().GetCurrentScreen()->GetScreenID(), ScreenID::GAMEPLAY_SCREEN);
}

TEST_F(StartScreenFlow, QuitAsksFirstAndNoKeepsTheGameRunning) {
    FindButton(m_start, "QuitButton")->Press();
    Engine::GameObject* popup = Screens().GetCanvasObject()->FindChild("PopupYesNo");
    ASSERT_NE(popup, nullptr);
    // The back key does not answer a question.
    m_game.PressBack();
    // The count is still 1 after the back key, so the popup stays open until PressedNo brings it
    // to 0.
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 1);
    popup->GetComponent<PopupYesNo>()->PressedNo();
    EXPECT_TRUE(Played("ButtonNegative"));
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
    EXPECT_FALSE(Engine::Application::IsQuitting());
}

TEST_F(StartScreenFlow, YesToQuitClosesTheGame) {
    FindButton(m_start, "QuitButton")->Press();
    Engine::GameObject* popup = Screens().GetCanvasObject()->FindChild("PopupYesNo");
    ASSERT_NE(popup, nullptr);
    popup->GetComponent<PopupYesNo>()->PressedYes();
    // Quitting is checked 30 frames after the answer, so the test does not demand that it happens
    // within the press itself.
    m_game.RunFrames(30);
    EXPECT_TRUE(Engine::Application::IsQuitting());
}

} // namespace
