#include "tests/monetisation/RewardedRows.h"
#include "economy/CoinAccount.h"
#include "economy/LivesManager.h"
#include "economy/PopupCoinShop.h"
#include "economy/PopupNoLives.h"
#include "economy/RewardedVideos.h"
#include "engine/Ref.h"
#include "monetisation/AdsManager.h"
#include "platform/MediationSdk.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/PopupBase.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using Core::Utils::PopupBase;
using Sdk = Platform::MediationSdk;

// The shipped waterfall puts the mediation stand-in behind every rewarded row: a row is offered
// once a video has loaded, and pays out when the player has watched the countdown and closed the card.
class RewardedRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The second launch reads the settings back from the cache, as a returning player's does.
        m_game.BootWithTutorialDone();
        Sdk::SetDefaultLoad(Sdk::AdKind::REWARDED, Sdk::LoadStep::Fill());
        // The boot's load found no fill; the retry after it fills.
        m_game.RunSeconds(4);
        ASSERT_TRUE(RewardedVideos::CanShow(RewardedVideos::LOCATION_WATCH_VIDEO_FOR_COINS));
    }
    // Watches the card to the end of its countdown and closes it.
    void WatchToTheEnd() {
        ASSERT_TRUE(Sdk::IsFullscreenAdShowing());
        EXPECT_EQ(Sdk::ShowingKind(), Sdk::AdKind::REWARDED);
        EXPECT_TRUE(Core::Ads::AdsManager::IsAdPlaying());
        m_game.RunSeconds(Sdk::REWARDED_COUNTDOWN_SECONDS + 0.2);
        EXPECT_EQ(Sdk::RewardCountdownSeconds(), 0);
        ASSERT_TRUE(Sdk::PressClose());
        m_game.RunSeconds(0.5);
        EXPECT_FALSE(Core::Ads::AdsManager::IsAdPlaying());
    }

    TestSupport::GameHarness m_game;
};

TEST_F(RewardedRowsTest, TheCoinShopsVideoRowPaysItsCoinsAfterTheCountdown) {
    RewardedRows::PayForVideo(250);
    auto* shop = RewardedRows::OpenCoinShop();
    ASSERT_NE(shop, nullptr);
    m_game.RunFrames(2);
    ASSERT_TRUE(shop->m_watchVideoObject->IsActiveSelf());
    const int before = CoinAccount::Balance();

    shop->OnWatchVideoPressed();
    m_game.RunFrames(2);
    // Nothing is paid while the video plays.
    EXPECT_EQ(CoinAccount::Balance(), before);
    WatchToTheEnd();
    EXPECT_EQ(CoinAccount::Balance(), before + 250);
}

TEST_F(RewardedRowsTest, TheOutOfLivesVideoGivesALifeAfterTheCountdownAndASkipGivesNone) {
    RewardedRows::SpendEveryLife();
    LivesManager* lives = LivesManager::Instance();
    Engine::Ref<PopupNoLives> popup(PopupBase::ShowPopup<PopupNoLives>(PopupNoLives::TEMPLATE_PATH, nullptr));
    ASSERT_NE(popup.Get(), nullptr);
    m_game.RunFrames(2);
    ASSERT_TRUE(popup->m_watchVideoButton->IsActiveSelf());

    // Closed early: a skip, no life, the popup stays.
    popup->OnWatchVideoPressed();
    m_game.RunFrames(2);
    ASSERT_TRUE(Sdk::IsFullscreenAdShowing());
    m_game.RunSeconds(1);
    ASSERT_TRUE(Sdk::PressClose());
    m_game.RunSeconds(3);
    EXPECT_EQ(lives->GetNumLives(), 0);
    EXPECT_FALSE(popup->IsClosing());

    m_game.RunSeconds(2);
    popup->OnWatchVideoPressed();
    m_game.RunFrames(2);
    WatchToTheEnd();
    EXPECT_EQ(lives->GetNumLives(), 1);
    // Closed (and perhaps already gone) once the life is given.
    EXPECT_TRUE(popup.Get() == nullptr || popup->IsClosing());
}

} // namespace
