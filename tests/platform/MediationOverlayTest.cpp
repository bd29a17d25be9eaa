/*
 * Taps on ad cards and banners through a pointer and checks what the ad and the game beneath each
 * receive. The fixture lays a full-size button under the ads and counts its taps, while listeners
 * write the ad events into one list, so both the events and their order can be compared. An ad is
 * loaded, given time to arrive and shown; the overlay then needs a frame to put up its card. The
 * SDK's state is static and is reset around each test.
 */
#include "platform/MediationOverlay.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "platform/MediationSdk.h"
#include "tests/support/PointerDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Sdk = Platform::MediationSdk;
using Platform::MediationOverlay;
using TestSupport::PointerDriver;

constexpr const char* UNIT = "unit";

// What the player does on the cards, through the pointer, over a game screen that counts its own taps.
class MediationOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sdk::Reset();
        Engine::Screen::SetSize(Engine::Screen::DEFAULT_WIDTH, Engine::Screen::DEFAULT_HEIGHT);
        Engine::RectTransform* canvas = Engine::RectTransform::Create("GameCanvas");
        canvas->GetGameObject()->AddComponent<Engine::Canvas>();
        Engine::RectTransform* screen = Engine::RectTransform::Create("GameScreen", canvas->GetGameObject());
        // The button fills the whole canvas, so a tap that the ads let through lands on it and
        // raises m_gameTaps.
        screen->Stretch();
        screen->GetGameObject()->AddComponent<Engine::Image>();
        screen->GetGameObject()->AddComponent<Engine::Button>()->OnClick().AddListener(
            [this] { ++m_gameTaps; });

        Sdk::FullscreenListener listener;
        listener.onHidden = [this](const std::string&, const Sdk::AdInfo&) { m_heard.push_back("hidden"); };
        listener.onClicked = [this](const std::string&, const Sdk::AdInfo&) { m_heard.push_back("clicked"); };
        listener.onReceivedReward = [this](const std::string&, const Sdk::Reward&, const Sdk::AdInfo&) {
            m_heard.push_back("reward");
        };
        // Both kinds of card share one listener; the banner's click is written under a different
        // text so that it can be told apart.
        Sdk::SetInterstitialListener(listener);
        Sdk::SetRewardedListener(listener);
        Sdk::BannerListener banner;
        banner.onClicked = [this](const std::string&, const Sdk::AdInfo&) {
            m_heard.push_back("banner clicked");
        };
        Sdk::SetBannerListener(banner);
        // With no start-up delay the SDK is ready within the two frames run below.
        Sdk::SetInitializeSeconds(0.0);
        Sdk::InitializeSdk(nullptr);
        m_world.RunFrames(2);
    }
    // The listeners capture this fixture, so the SDK is reset before the fixture is destroyed.
    void TearDown() override { Sdk::Reset(); }

    // Loads and shows one ad of the given kind and leaves its card on screen. The wait runs 0.05 s
    // past the load time, so the ad is there when it is asked for.
    void Show(Sdk::AdKind kind) {
        const bool inter = kind == Sdk::AdKind::INTERSTITIAL;
        inter ? Sdk::LoadInterstitial(UNIT) : Sdk::LoadRewardedAd(UNIT);
        m_world.RunSeconds(Sdk::LOAD_SECONDS + 0.05);
        inter ? Sdk::ShowInterstitial(UNIT, "p") : Sdk::ShowRewardedAd(UNIT, "p");
        m_world.RunFrames(1);
        ASSERT_NE(Overlay().GetCard(), nullptr);
    }
    static MediationOverlay& Overlay() { return *MediationOverlay::Current(); }
    // Looked up anew at each call, because a rewarded card swaps its skip button for a close
    // button when the countdown ends.
    static Engine::RectTransform* Close() { return Engine::RectTransform::Of(Overlay().GetCloseButton()); }
    // The path starts at the card, as in "Panel/RewardLabel"; null when there is no such object.
    static Engine::RectTransform* Find(const char* path) {
        Engine::GameObject* found = Overlay().GetCard()->FindChild(path);
        return found != nullptr ? Engine::RectTransform::Of(found) : nullptr;
    }

    static std::string Label(const char* path) {
        Engine::RectTransform* rect = Find(path);
        const Engine::Text* text =
            rect != nullptr ? rect->GetGameObject()->GetComponent<Engine::Text>() : nullptr;
        // A missing label gives a text that matches no expected one, so the comparison fails and
        // shows the reason instead of crashing.
        return text != nullptr ? text->GetText() : "(none)";
    }

    Engine::TestWorld m_world;
    int m_gameTaps = 0;
    std::vector<std::string> m_heard;
};

TEST_F(MediationOverlayTest, InterstitialTakesTheInputAndClosesOnlyAfterThreeSeconds) {
    Show(Sdk::AdKind::INTERSTITIAL);
    EXPECT_EQ(Overlay().GetCountdownText(), "3");
    EXPECT_FALSE(Overlay().GetCloseButton()->IsActiveSelf());
    // Where the close button will be (the artwork there is the ad: a click), and on the veil around
    // the card: the game below hears nothing.
    PointerDriver::Tap(Close());
    PointerDriver::Tap(Engine::Vector2{540.0f, 40.0f});
    EXPECT_EQ(m_gameTaps, 0);
    EXPECT_TRUE(Sdk::IsFullscreenAdShowing());
    m_world.RunSeconds(1.0);
    EXPECT_EQ(Overlay().GetCountdownText(), "2");

    // Runs just the time still missing: what has already passed, including the frames of the taps,
    // is taken off the three seconds.
    m_world.RunSeconds(Sdk::INTERSTITIAL_CLOSE_SECONDS - Sdk::ShowingSeconds());
    EXPECT_TRUE(Overlay().GetCloseButton()->IsActiveSelf());
    EXPECT_EQ(Overlay().GetCountdownText(), "");
    PointerDriver::Tap(Close());
    EXPECT_FALSE(Sdk::IsFullscreenAdShowing());
    // The ad counts as gone right after the tap; the frame lets the canvas and the event list
    // catch up before they are checked.
    m_world.RunFrames(1);
    // The one click comes from the tap on the artwork where the close button was still hidden; the
    // tap on the veil adds nothing.
    EXPECT_EQ(m_heard, (std::vector<std::string>{"clicked", "hidden"}));
    EXPECT_FALSE(Overlay().GetCanvasObject()->IsActiveSelf()) << "nothing shown, nothing in the way";
    // The same kind of tap that the veil swallowed before now reaches the game.
    PointerDriver::Tap(Engine::Vector2{540.0f, 960.0f});
    EXPECT_EQ(m_gameTaps, 1);
}

TEST_F(MediationOverlayTest, RewardedCountsDownFiveSecondsAndSkipsWhenClosedEarly) {
    Show(Sdk::AdKind::REWARDED);
    EXPECT_EQ(Overlay().GetCountdownText(), "5");
    ASSERT_EQ(Overlay().GetCloseButton()->GetName(), "SkipButton");
    PointerDriver::Tap(Find("Panel/CallToAction"));
    m_world.RunSeconds(2.0);
    EXPECT_EQ(Overlay().GetCountdownText(), "3");
    // After 2 of the 5 seconds both the ring and the label give the 3 that are left.
    EXPECT_EQ(Label("Panel/RewardLabel"), "Reward in 3 s");
    PointerDriver::Tap(Close());
    // Together with the 2 s already watched this passes the full countdown, so a reward paid late
    // in spite of the skip would be caught.
    m_world.RunSeconds(6.0);
    EXPECT_EQ(m_heard, (std::vector<std::string>{"clicked", "hidden"})) << "closed early: no reward";

    // Watched to the end: the reward, the close button in place of the ring, then the close.
    m_heard.clear();
    Show(Sdk::AdKind::REWARDED);
    // Stops 0.05 s before the end. The text still reads 1 because the remaining time is rounded
    // up, and no reward has been sent.
    m_world.RunSeconds(Sdk::REWARDED_COUNTDOWN_SECONDS - Sdk::ShowingSeconds() - 0.05);
    EXPECT_EQ(Overlay().GetCountdownText(), "1");
    EXPECT_TRUE(m_heard.empty());
    // Crosses the end of the countdown by about 0.05 s.
    m_world.RunSeconds(0.1);
    EXPECT_EQ(Overlay().GetCountdownText(), "");
    EXPECT_EQ(Overlay().GetCloseButton()->GetName(), "CloseButton");
    EXPECT_EQ(Label("Panel/RewardLabel"), "\u2713 Reward earned");
    EXPECT_TRUE(Overlay().GetCloseButton()->IsActiveSelf());
    PointerDriver::Tap(Close());
    m_world.RunFrames(1);
    // The reward belongs to the end of the countdown and not to the closing, so it comes before
    // hidden.
    EXPECT_EQ(m_heard, (std::vector<std::string>{"reward", "hidden"}));
    EXPECT_EQ(m_gameTaps, 0);
}

TEST_F(MediationOverlayTest, BannerIsAStripAtTheBottomThatOnlyTakesItsOwnTaps) {
    Sdk::CreateBanner(UNIT, Sdk::BannerPosition::BOTTOM_CENTER);
    Sdk::ShowBanner(UNIT);
    // The banner was told to show before it had loaded; the strip appears once the load is
    // through.
    m_world.RunSeconds(Sdk::LOAD_SECONDS + 0.1);
    Engine::GameObject* banner = Overlay().GetBanner();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->IsActiveInHierarchy());
    const Engine::Rect bounds = Engine::RectTransform::Of(banner)->GetWorldBounds();
    // World coordinates grow upwards, so y = 0 is the bottom edge of the screen.
    EXPECT_FLOAT_EQ(bounds.y, 0.0f);
    EXPECT_FLOAT_EQ(bounds.w, 1080.0f);
    EXPECT_FLOAT_EQ(bounds.h, MediationOverlay::BANNER_HEIGHT);
    PointerDriver::Tap(Engine::Vector2{300.0f, 60.0f});
    // The middle of the screen lies outside the strip, so this tap goes to the game while the one
    // before it went to the banner.
    PointerDriver::Tap(Engine::Vector2{540.0f, 960.0f});
    m_world.RunFrames(1);
    EXPECT_EQ(m_heard, std::vector<std::string>{"banner clicked"});
    EXPECT_EQ(m_gameTaps, 1);

    Sdk::UpdateBannerPosition(UNIT, Sdk::BannerPosition::TOP_CENTER);
    m_world.RunFrames(2);
    const Engine::Rect top = Engine::RectTransform::Of(banner)->GetWorldBounds();
    // At the top it is the upper edge, y plus height, that has to meet the screen's height of
    // 1920.
    EXPECT_FLOAT_EQ(top.y + top.h, 1920.0f);
    Sdk::HideBanner(UNIT);
    m_world.RunFrames(1);
    // With neither a banner nor a card to show, the whole canvas is switched off and cannot catch
    // taps.
    EXPECT_FALSE(Overlay().GetCanvasObject()->IsActiveSelf());
}

// A banner that comes up while a card shows stays under the card's veil.
TEST_F(MediationOverlayTest, ABannerLoadedUnderACardIsCoveredByIt) {
    Show(Sdk::AdKind::INTERSTITIAL);
    Sdk::CreateBanner(UNIT, Sdk::BannerPosition::BOTTOM_CENTER);
    Sdk::ShowBanner(UNIT);
    m_world.RunSeconds(Sdk::LOAD_SECONDS + 0.1);
    // The strip counts as visible although it is covered, so the missing click below is down to
    // the veil and not to an absent banner.
    ASSERT_TRUE(Sdk::IsBannerStripVisible());
    PointerDriver::Tap(Engine::Vector2{300.0f, 60.0f});
    m_world.RunFrames(1);
    EXPECT_TRUE(m_heard.empty());
    // Waits the full closing time on top of what has passed, so the close button is certain to be
    // up.
    m_world.RunSeconds(Sdk::INTERSTITIAL_CLOSE_SECONDS);
    PointerDriver::Tap(Close());
    // The same point as before: with the card closed, the tap now reaches the banner.
    PointerDriver::Tap(Engine::Vector2{300.0f, 60.0f});
    m_world.RunFrames(1);
    EXPECT_EQ(m_heard, (std::vector<std::string>{"hidden", "banner clicked"}));
}

} // namespace
