#include "backend/MutationHistoryManager.h"
#include "core/DeviceSettingsManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/DevicePermissions.h"
#include "shell/DorixBootstrap.h"
#include "shell/GeneralEvents.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::GameHarness;

struct BackCounter {
    int presses = 0;
    void OnBack() { ++presses; }
};

TEST(BootstrapTest, FirstRunAsksForStorageOnceAndNeverAgain) {
    GameHarness game;
    game.Boot();
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(Core::Bootstrap::PERMISSIONS_ASKED), 1);
    EXPECT_EQ(Platform::DevicePermissions::RequestedPermissions().size(), 1u);
    game.Shutdown();

    game.Boot();
    game.RunFrames(5);
    EXPECT_EQ(Platform::DevicePermissions::RequestedPermissions().size(), 1u);
}

// The device settings are gone once the application quits; a start after that asks the platform.
TEST(BootstrapTest, AStartWithoutTheDeviceSettingsAsksThePlatformInstead) {
    GameHarness game;
    game.Boot([] {
        Engine::Application::Quit();
        Engine::Object::DestroyImmediate(Core::Utils::DeviceSettingsManager::Instance()->GetGameObject());
        ASSERT_EQ(Core::Utils::DeviceSettingsManager::Instance(), nullptr);
    });
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(Core::Bootstrap::PERMISSIONS_ASKED), 1);
    EXPECT_EQ(Platform::DevicePermissions::RequestedPermissions().size(), 1u);
}

TEST(BootstrapTest, ManagersExistBeforeTheFirstFrameAndTheBootObjectIsTheGameClass) {
    GameHarness game;
    game.Boot();
    ASSERT_NE(DorixBootstrap::Instance(), nullptr);
    EXPECT_NE(Engine::SceneManager::Find("Core.Utils.DeviceSettingsManager"), nullptr);
    EXPECT_TRUE(Tarvo::MutationHistoryManager::IsInitialized());
    EXPECT_FALSE(Core::Bootstrap::Instance()->InitList().empty());
}

TEST(BootstrapTest, BackKeyRaisesTheBackEventOncePerPress) {
    GameHarness game;
    game.Boot();
    BackCounter counter;
    Core::Events::GeneralEvents::SystemBackPressed.Subscribe<&BackCounter::OnBack>(&counter);
    game.PressBack();
    game.RunFrames(3);
    game.PressBack();
    Core::Events::GeneralEvents::SystemBackPressed.Unsubscribe<&BackCounter::OnBack>(&counter);
    EXPECT_EQ(counter.presses, 2);
}

TEST(BootstrapTest, QuitMarksTheAppQuittingButNotTheBootSingleton) {
    GameHarness game;
    game.Boot();
    EXPECT_FALSE(DorixBootstrap::IsAppQuitting());
    Engine::Application::Quit();
    EXPECT_TRUE(DorixBootstrap::IsAppQuitting());
    EXPECT_FALSE(Core::Bootstrap::IsQuitting());
    EXPECT_TRUE(Core::Utils::DeviceSettingsManager::IsQuitting());
}

TEST(BootstrapTest, ReturningToTheForegroundRestartsTheSession) {
    GameHarness game;
    game.Boot();
    const int64_t launched = Core::Bootstrap::Instance()->SessionLaunchedTime();
    game.RunSeconds(2.0);
    game.Pause();
    game.RunSeconds(5.0);
    game.Resume();
    EXPECT_GE(Core::Bootstrap::Instance()->SessionLaunchedTime() - launched, 7000);
}

} // namespace
