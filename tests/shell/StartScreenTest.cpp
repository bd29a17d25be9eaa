/*
 * Plays through the start screen as a user would: it boots the game, presses real buttons found by
 * name, and checks the popups and sounds that result. Sounds are looked up among the voices of the
 * null audio backend.
 */
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/ui/Button.h"
#include "shell/GodMessagePopup.h"
#include "shell/PopupBase.h"
#include "shell/PopupYesNo.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Tells whether the null backend holds a voice with this clip name. When another backend or none
// is in use it answers false, so a check for a sound fails instead of crashing.
bool Played(const std::string& clip) {
    const Engine::NullAudioBackend* audio = Engine::Audio::GetNullBackend();
    if (audio == nullptr) {
        return false;
    }
    const auto& voices = audio->Voices();
    return std::any_of(voices.begin(), voices.end(),
                       [&](const auto& voice) { return voice.clipName == clip; });
}

// Returns null when there is no current screen, no child at the path, or no button on that child.
Engine::Button* FindButton(const char* path) {
    UI::Screen* screen = UI::ScreenManager::Instance()->GetCurrentScreen();
    Engine::GameObject* object = screen != nullptr ? screen->GetGameObject()->FindChild(path) : nullptr;
    return object != nullptr ? object->GetComponent<Engine::Button>() : nullptr;
}

TEST(StartScreenTest, TheFirstFrameOpensTheStartScreenWhosePlayButtonSoundsAndOpensAMessage) {
    TestSupport::GameHarness game;
    game.BootWithTutorialDone();
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    ASSERT_NE(screens->GetCurrentScreen(), nullptr);
    EXPECT_EQ(screens->GetCurrentScreen()->GetScreenID(), ScreenID::START_SCREEN);
    EXPECT_EQ(screens->GetScreenStackCount(), 1);

    Engine::Button* play = FindButton("PlayButton");
    ASSERT_NE(play, nullptr);
    play->Press();
    EXPECT_TRUE(Played("ButtonPositive"));
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 1);

    // Escape closes the message with the back sound.
    game.PressBack();
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
    EXPECT_TRUE(Played("BUTTON_BACK"));
    // The count falls as soon as the message closes, but its object stays under the canvas until
    // the outro is over.
    game.RunSeconds(0.5);
    EXPECT_EQ(screens->GetCanvasObject()->FindChild("GodMessagePopup"), nullptr);
}

TEST(StartScreenTest, QuitAsksFirstAndNoKeepsTheGameRunning) {
    TestSupport::GameHarness game;
    game.BootWithTutorialDone();
    FindButton("QuitButton")->Press();
    Engine::GameObject* popup = UI::ScreenManager::Instance()->GetCanvasObject()->FindChild("PopupYesNo");
    ASSERT_NE(popup, nullptr);
    // The back key does not answer a question.
    game.PressBack();
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 1);
    // The answer closes the popup and must not start a quit.
    popup->GetComponent<PopupYesNo>()->PressedNo();
    EXPECT_TRUE(Played("ButtonNegative"));
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
    EXPECT_FALSE(Engine::Application::IsQuitting());
}

} // namespace
