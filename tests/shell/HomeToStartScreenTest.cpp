#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameplayScreen.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PointerDriver.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Corners = std::array<Engine::Vector2, 4>;

Corners CornersOf(Engine::GameObject* object) {
    Engine::RectTransform* rect = object != nullptr ? object->GetComponent<Engine::RectTransform>() : nullptr;
    return rect != nullptr ? rect->GetWorldCorners() : Corners{};
}

Corners StartScreenCorners() {
    UI::Screen* screen = UI::ScreenManager::Instance()->GetCurrentScreen();
    EXPECT_NE(screen, nullptr);
    if (screen == nullptr) {
        return {};
    }
    EXPECT_EQ(screen->GetScreenID(), ScreenID::START_SCREEN);
    return CornersOf(screen->GetGameObject());
}

void ExpectSameCorners(const Corners& actual, const Corners& expected) {
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 0.5f) << "corner " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 0.5f) << "corner " << i;
    }
}

// The player's way home: the pause button, then Home on the panel.
void PressHomeFromThePause(TestSupport::GameHarness& game) {
    GameplayScreen* gameplay = GameplayScreen::GetCurrent();
    ASSERT_NE(gameplay, nullptr);
    TestSupport::PointerDriver::Tap(Engine::RectTransform::Of(gameplay->m_pauseButton->GetGameObject()));
    game.RunSeconds(1.0);
    Engine::GameObject* home = gameplay->m_pauseUI->FindChild("Card/Menu/HomeButton");
    ASSERT_NE(home, nullptr);
    TestSupport::PointerDriver::Tap(Engine::RectTransform::Of(home));
    game.RunSeconds(1.0);
}

// Home replaces the first run's game with the start screen, or pops back to the start screen that
// opened the game; either way it stands exactly where a fresh start puts it, over the whole canvas,
// and it stays there.
TEST(HomeToStartScreenTest, TheStartScreenAfterHomeCoversTheCanvasAsAtAFreshStart) {
    Corners fresh;
    {
        TestSupport::GameHarness game;
        game.BootWithTutorialDone();
        game.RunSeconds(1.0);
        fresh = StartScreenCorners();
        ExpectSameCorners(fresh, CornersOf(UI::ScreenManager::Instance()->GetCanvasObject()));

        // Opened from the start screen (as Play does): Home pops back to it.
        DorixScreenManager::PushScreen(DorixScreenManager::GAMEPLAY_SCREEN, true);
        game.RunSeconds(1.0);
        ASSERT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 2);
        PressHomeFromThePause(game);
        ASSERT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 1);
        ExpectSameCorners(StartScreenCorners(), fresh);

        // Again: a second outro and intro of the same screen land in the same place.
        DorixScreenManager::PushScreen(DorixScreenManager::GAMEPLAY_SCREEN, true);
        game.RunSeconds(1.0);
        PressHomeFromThePause(game);
        ExpectSameCorners(StartScreenCorners(), fresh);
    }

    // The first run opens the game alone: Home replaces it with the start screen.
    TestSupport::GameHarness game;
    game.Boot();
    game.RunSeconds(1.0);
    ASSERT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 1);
    PressHomeFromThePause(game);
    ASSERT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 1);
    ExpectSameCorners(StartScreenCorners(), fresh);
    game.RunSeconds(2.0);
    ExpectSameCorners(StartScreenCorners(), fresh);
}

} // namespace
