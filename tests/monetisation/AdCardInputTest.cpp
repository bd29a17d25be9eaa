#include "engagement/StartScreen.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/input/TextInput.h"
#include "engine/ui/RectTransform.h"
#include "monetisation/AdsManager.h"
#include "platform/MediationSdk.h"
#include "shell/GeneralEvents.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PointerDriver.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Core::Ads::AdsManager;
using Engine::Input;
using Engine::Key;
using Sdk = Platform::MediationSdk;

// A returning player on the start screen watching a rewarded video: while the card is up neither
// the keyboard nor the pointer reaches the game under it.
class AdCardInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.BootWithTutorialDone();
        Sdk::SetDefaultLoad(Sdk::AdKind::REWARDED, Sdk::LoadStep::Fill());
        m_game.RunSeconds(4);
        ASSERT_TRUE(AdsManager::Instance()->CanShowUserRequestedAd("ad_for_coins"));
        Core::Events::GeneralEvents::SystemBackPressed.Subscribe(
            Core::Events::Delegate<>::FromFunction(this, [this] { ++m_backPresses; }));
    }
    void TearDown() override {
        Core::Events::GeneralEvents::SystemBackPressed.Unsubscribe(
            Core::Events::Delegate<>::FromFunction(this, nullptr));
    }
    void ShowVideo() {
        AdsManager::Instance()->ShowUserRequestedAd(
            [this](AdsManager::VideoResult result) { m_result = result; }, "ad_for_coins");
        m_game.RunFrames(2);
        ASSERT_TRUE(Sdk::IsFullscreenAdShowing());
    }
    static StartScreen* Start() { return Engine::SceneManager::FindFirstActive<StartScreen>(); }

    TestSupport::GameHarness m_game;
    int m_backPresses = 0;
    std::optional<AdsManager::VideoResult> m_result;
};

TEST_F(AdCardInputTest, KeysTypingAndTapsStopAtTheCardAndEscapeClosesItOnlyOnceTheRewardIsEarned) {
    ShowVideo();
    // Back, a key held across the card's end, and typing: the game hears none of them.
    m_game.PressBack();
    Input::InjectKeyDown(Key::SPACE);
    Engine::TextInput::Inject("abc");
    m_game.RunFrames(1);
    EXPECT_FALSE(Input::GetKey(Key::SPACE));
    EXPECT_FALSE(Input::AnyKeyDown());
    EXPECT_TRUE(Engine::TextInput::FrameText().empty());
    EXPECT_EQ(m_backPresses, 0);
    EXPECT_TRUE(Sdk::IsFullscreenAdShowing()) << "back during the countdown neither skips nor closes";

    // A tap on the start screen's play button lands on the card.
    ASSERT_NE(Start(), nullptr);
    Engine::GameObject* play = Start()->GetGameObject()->FindChild("PlayButton");
    ASSERT_NE(play, nullptr);
    TestSupport::PointerDriver::Tap(Engine::RectTransform::Of(play));
    m_game.RunFrames(5);
    EXPECT_FALSE(Start()->IsButtonPressed());

    // Once the reward is earned, back closes the card like its close button.
    m_game.RunSeconds(Sdk::REWARDED_COUNTDOWN_SECONDS);
    m_game.PressBack();
    m_game.RunSeconds(1);
    EXPECT_FALSE(Sdk::IsFullscreenAdShowing());
    EXPECT_EQ(m_result, AdsManager::VideoResult::Finished);
    EXPECT_EQ(m_backPresses, 0);

    // The key that went down under the card stays quiet when it is let go.
    Input::InjectKeyUp(Key::SPACE);
    m_game.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyUp(Key::SPACE));
    m_game.PressBack();
    EXPECT_EQ(m_backPresses, 1) << "the game has its keys back";
}

} // namespace
