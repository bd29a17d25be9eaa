/*
 * Plays the rewarded rows through real clicks in a window on a virtual display, and checks the
 * coin balance or the number of lives afterwards. The fixture launches the game and waits until a
 * rewarded video can be shown; each test then opens its popup, clicks the video button and hands
 * over to the shared helper that sits out the card. The popup must be open and settled before the
 * click, and the reward is read after the card has closed. Screenshots are taken on the way if a
 * folder is set for them.
 */
#include "economy/CoinAccount.h"
#include "economy/LivesManager.h"
#include "economy/PopupCoinShop.h"
#include "economy/PopupNoLives.h"
#include "economy/RewardedVideos.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Window.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "monetisation/AdsManager.h"
#include "platform/MediationOverlay.h"
#include "platform/MediationSdk.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/PopupBase.h"
#include "tests/monetisation/RewardedRows.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using Core::Utils::PopupBase;
using Engine::RectTransform;
using Sdk = Platform::MediationSdk;

// The rewarded rows in a real window: the player clicks the row, watches the stand-in's card count
// down and closes it, and the reward lands.
class RewardedRowsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a working display the test is skipped with the reason, not failed; a skip in
        // SetUp also keeps the test body from running.
        if (!m_display.Problem().empty()) {
            GTEST_SKIP() << m_display.Problem();
        }
        ASSERT_TRUE(m_game.LaunchWithTutorialDone());
        Sdk::SetDefaultLoad(Sdk::AdKind::REWARDED, Sdk::LoadStep::Fill());
        // The fill set above applies to loads that start from now on, so the game needs time to
        // load a video before a row can be offered.
        ASSERT_TRUE(m_game.RunUntil(
            [] { return RewardedVideos::CanShow(RewardedVideos::LOCATION_WATCH_VIDEO_FOR_COINS); }, 600));
    }

    // The player sits through the countdown and presses the card's close button.
    void WatchTheCard(const std::string& shotName) {
        // A failed ASSERT leaves this helper but not the test that called it, which goes on to its
        // own check of the reward.
        ASSERT_TRUE(m_game.RunUntil([] { return Sdk::IsFullscreenAdShowing(); }));
        EXPECT_EQ(Sdk::ShowingKind(), Sdk::AdKind::REWARDED);
        m_game.RunFrames(90);
        Shot(shotName);
        // Closing is left until the countdown reads 0, because a card closed earlier counts as
        // skipped and pays nothing.
        ASSERT_TRUE(m_game.RunUntil([] { return Sdk::RewardCountdownSeconds() == 0; }, 400));
        Platform::MediationOverlay* overlay = Platform::MediationOverlay::Current();
        ASSERT_NE(overlay, nullptr);
        ASSERT_TRUE(m_game.Click(RectTransform::Of(overlay->GetCloseButton())));
        ASSERT_TRUE(m_game.RunUntil([] { return !Core::Ads::AdsManager::IsAdPlaying(); }));
        // Gives the reward and the popup's closing time to finish before the caller reads the
        // balance or the lives.
        m_game.RunFrames(60);
    }

    // What the window shows, into the folder DORIX_SHOTS names.
    static void Shot(const std::string& name) {
        const char* folder = std::getenv("DORIX_SHOTS");
        Engine::Renderer* renderer = Engine::Application::GetWindow()->GetRenderer();
        // With no folder set the test runs the same, only without pictures.
        if (folder == nullptr || renderer == nullptr) {
            return;
        }
        const Engine::PixelBuffer pixels =
            renderer->ReadPixels({0.0f, 0.0f, static_cast<float>(Engine::Screen::Width()),
                                  static_cast<float>(Engine::Screen::Height())});
        // With the folder "out", the name "ads-coin-shop-paid" is written to
        // out/ads-coin-shop-paid.png.
        Engine::ImageFile::SavePNG(pixels, std::string(folder) + "/" + name + ".png");
    }

    // Declared before the game that is built from it: members are constructed in this order and
    // destroyed in reverse, so the display outlives the game.
    TestSupport::VirtualDisplay m_display{540, 960};
    TestSupport::WindowGame m_game{m_display};
};

TEST_F(RewardedRowsWindowTest, TheCoinShopsVideoRowPaysAfterTheCountdown) {
    RewardedRows::PayForVideo(250);
    auto* shop = RewardedRows::OpenCoinShop();
    ASSERT_NE(shop, nullptr);
    m_game.RunFrames(60);
    // Checks the parents as well as the row itself, since a row under an inactive parent could not
    // be clicked.
    ASSERT_TRUE(shop->m_watchVideoObject->IsActiveInHierarchy());
    Shot("ads-coin-shop-video-row");
    const int before = CoinAccount::Balance();

    Engine::GameObject* button = shop->m_watchVideoObject->FindChild("WatchVideoButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(m_game.Click(RectTransform::Of(button)));
    WatchTheCard("ads-rewarded-card-coins");
    EXPECT_EQ(CoinAccount::Balance(), before + 250);
    // The shop answered and closed; opened again it shows the new balance.
    auto* again = RewardedRows::OpenCoinShop();
    ASSERT_NE(again, nullptr);
    m_game.RunFrames(60);
    EXPECT_EQ(again->m_currentCoinTotal->GetText(), std::to_string(before + 250));
    Shot("ads-coin-shop-paid");
}

TEST_F(RewardedRowsWindowTest, TheOutOfLivesVideoGivesALifeAfterTheCountdown) {
    // Starting from 0 lives makes the expected count after one video exactly 1.
    RewardedRows::SpendEveryLife();
    LivesManager* lives = LivesManager::Instance();
    auto* popup = PopupBase::ShowPopup<PopupNoLives>(PopupNoLives::TEMPLATE_PATH, nullptr);
    ASSERT_NE(popup, nullptr);
    m_game.RunFrames(60);
    ASSERT_TRUE(popup->m_watchVideoButton->IsActiveInHierarchy());
    Shot("ads-no-lives-video");
    ASSERT_TRUE(m_game.Click(RectTransform::Of(popup->m_watchVideoButton.Get())));
    WatchTheCard("ads-rewarded-card-life");
    EXPECT_EQ(lives->GetNumLives(), 1);
}

} // namespace
