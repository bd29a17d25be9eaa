/*
 * Boots the game through the test harness and checks what start-up leaves behind: stored flags,
 * permission requests, singletons, the session time and the state of the social network. A
 * function given to Boot runs partway through it, when the managers exist but a late answer from
 * the social network has not arrived. Shutdown followed by Boot on one harness acts as a second
 * start in the same process, with stored values and the platform's records kept.
 */
#include "backend/MutationHistoryManager.h"
#include "core/DeviceSettingsManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/DevicePermissions.h"
#include "platform/SocialNetwork.h"
#include "shell/DorixBootstrap.h"
#include "shell/GeneralEvents.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::GameHarness;

// The event calls this object through a pointer, so a test must unsubscribe before its counter
// goes out of scope.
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

    // The stored flag outlives the shutdown, so the count of requests stays at one; the extra
    // frames would catch a request made late.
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
    // Frames between the presses show that one press is not raised again while time passes.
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
    // Session times are in milliseconds: two seconds before the pause and five during it make at
    // least 7000. The bound is open above because the harness may run further frames.
    EXPECT_GE(Core::Bootstrap::Instance()->SessionLaunchedTime() - launched, 7000);
}

// The SDK's start answers later: the first boot starts it and reports the activation once it is
// up; a boot in the same process finds it running and reports at once.
TEST(BootstrapTest, TheSocialNetworkIsStartedOnceAndActivatedOnEveryBoot) {
    // The social network's state belongs to the process, so it is cleared before the first boot
    // and again at the end.
    Platform::SocialNetwork::Reset();
    LogCapture log;
    GameHarness game;
    game.Boot([] {
        EXPECT_FALSE(Platform::SocialNetwork::IsInitialized());
        EXPECT_EQ(Platform::SocialNetwork::ActivationCount(), 0);
    });
    EXPECT_TRUE(Platform::SocialNetwork::IsInitialized());
    EXPECT_EQ(Platform::SocialNetwork::ActivationCount(), 1);

    // Its own views stop the game's clock while they cover it.
    Platform::SocialNetwork::ReportGameShown(false);
    // The report is acted on at the next frame, so the clock still runs right after it and stops
    // once a frame has passed.
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    game.RunFrames(1);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    Platform::SocialNetwork::ReportGameShown(true);
    game.RunFrames(1);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

    game.Shutdown();
    // The count is already 2 inside the callback, without waiting for an answer as the first boot
    // did. The frames after it show that no third activation follows.
    game.Boot([] { EXPECT_EQ(Platform::SocialNetwork::ActivationCount(), 2); });
    game.RunFrames(3);
    EXPECT_EQ(Platform::SocialNetwork::ActivationCount(), 2);
    EXPECT_EQ(log.CountLines(Core::Bootstrap::FACEBOOK_INIT_FAILED), 0u);
    game.Shutdown();
    Platform::SocialNetwork::Reset();
}

TEST(BootstrapTest, AFailedSocialNetworkStartIsLoggedAndNotActivated) {
    Platform::SocialNetwork::Reset();
    Platform::SocialNetwork::Profile profile;
    profile.initFails = true;
    // The failing profile must be set after Reset and before Boot, which is when the start is
    // attempted.
    Platform::SocialNetwork::SetProfile(profile);
    LogCapture log;
    GameHarness game;
    game.Boot();
    game.RunFrames(3);
    EXPECT_FALSE(Platform::SocialNetwork::IsInitialized());
    EXPECT_EQ(Platform::SocialNetwork::ActivationCount(), 0);
    EXPECT_EQ(log.CountLines(Core::Bootstrap::FACEBOOK_INIT_FAILED), 1u);
    game.Shutdown();
    Platform::SocialNetwork::Reset();
}

} // namespace
