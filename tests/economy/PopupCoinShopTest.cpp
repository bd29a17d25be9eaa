/*
 * Drives the coin shop popup in a booted game whose coin account and rewarded videos are replaced
 * by hooks. The balance is a plain member, recorded changes go into a list, and a video request
 * leaves its callback with the fixture for the test to end with a chosen result. The tests then
 * compare the popup's texts, the recorded changes and the answer given on closing.
 */
#include "economy/PopupCoinShop.h"
#include "economy/CoinAccount.h"
#include "economy/CoinWidget.h"
#include "economy/CurrencyEvents.h"
#include "economy/RewardedVideos.h"
#include "engine/SceneManager.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/PopupNoConnection.h"
#include "shell/TextManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Core::Utils::PopupBase;
using Result = RewardedVideos::VideoResult;

class PopupCoinShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The boot comes first, so the hooks below replace whatever it may have put there.
        m_game.BootWithTutorialDone();
        CoinAccount::GetBalance = [this] { return m_balance; };
        // Returning true reports the change as recorded. m_balance is not touched, so a reward
        // does not alter what GetBalance returns.
        CoinAccount::RecordChange = [this](int amount, const std::string& description) {
            m_recorded.emplace_back(amount, description);
            return true;
        };
        RewardedVideos::CanShowUserRequestedAd = [this](const std::string&) { return m_available; };
        RewardedVideos::ShowUserRequestedAd = [this](std::function<void(Result)> done,
                                                     const std::string& location) {
            m_location = location;
            m_pending = std::move(done);
        };
        auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
        // The section can be absent, so it is made before the reward is set.
        if (!settings->softCurrencySettings) {
            settings->softCurrencySettings =
                std::make_shared<DorixServerObjects::DorixGameSettings::SoftCurrencySettings>();
        }
        // A number whose short form can differ from its full value: the label shows it formatted,
        // while the recorded change must be exactly 12345.
        settings->softCurrencySettings->freeCoinsForVideo = 12345;
    }
    // All four hooks are static and capture the fixture, so none may stay set once it is gone.
    void TearDown() override {
        CoinAccount::GetBalance = nullptr;
        CoinAccount::RecordChange = nullptr;
        RewardedVideos::CanShowUserRequestedAd = nullptr;
        RewardedVideos::ShowUserRequestedAd = nullptr;
    }

    PopupCoinShop* Open(PopupCoinShop::State state) {
        auto* shop = PopupBase::ShowPopup<PopupCoinShop>(PopupCoinShop::TEMPLATE_PATH,
                                                         [this](int answer) { m_answer = answer; });
        if (shop != nullptr) {
            // Init runs before the first frames, so the popup has its state by the time a test
            // reads its texts. A popup that failed to open skips this and is caught by the test's
            // own assertion.
            shop->Init(state, "undo");
        }
        m_game.RunFrames(2);
        return shop;
    }

    TestSupport::GameHarness m_game;
    int m_balance = 340;
    bool m_available = true;
    std::vector<std::pair<int, std::string>> m_recorded;
    std::string m_location;
    std::function<void(Result)> m_pending;
    // Stays empty until the popup answers, so an answer given too early can be told from none.
    std::optional<int> m_answer;
};

TEST_F(PopupCoinShopTest, AFinishedVideoRecordsTheRewardAndAnswersWatched) {
    PopupCoinShop* shop = Open(PopupCoinShop::State::OUT_OF_COINS);
    ASSERT_NE(shop, nullptr);
    using Core::Localisation::TextManager;
    EXPECT_EQ(shop->m_titleText->GetText(), TextManager::Get("CoinShop.OutOfCoins"));
    EXPECT_EQ(shop->m_currentCoinTotal->GetText(), "340");
    EXPECT_TRUE(shop->m_watchVideoObject->IsActiveSelf());
    EXPECT_EQ(shop->m_watchVideoCoinsRewardText->GetText(), "+" + CoinWidget::FormatNumber(12345, 4));
    // The balance follows every change while the shop is open, never below zero.
    Core::Events::CurrencyEvents::CurrencyUpdated.Send(-5);
    // The hook still reports 340, so the text has to come from the total sent with the event,
    // raised from -5 to 0.
    EXPECT_EQ(shop->m_currentCoinTotal->GetText(), "0");

    // No internet: the no-connection popup over the shop, which stays open.
    shop->OnWatchVideoPressed();
    ASSERT_TRUE(m_pending);
    EXPECT_EQ(m_location, RewardedVideos::LOCATION_WATCH_VIDEO_FOR_COINS);
    // m_pending is emptied before the callback runs, so the second press below has to store a
    // fresh request.
    std::exchange(m_pending, nullptr)(Result::FailedNoInternet);
    // One frame lets the new popup become active before it is looked up.
    m_game.RunFrames(1);
    EXPECT_NE(Engine::SceneManager::FindFirstActive<PopupNoConnection>(), nullptr);
    EXPECT_FALSE(shop->IsClosing());
    EXPECT_TRUE(m_recorded.empty());

    // The failed attempt must not block the button: the same shop asks for a video again.
    shop->OnWatchVideoPressed();
    ASSERT_TRUE(m_pending);
    std::exchange(m_pending, nullptr)(Result::Finished);
    ASSERT_EQ(m_recorded.size(), 1u);
    // Exactly one change, with the full amount and not the shortened label.
    EXPECT_EQ(m_recorded[0], std::make_pair(12345, std::string(PopupCoinShop::VIDEO_REWARD_DESCRIPTION)));
    EXPECT_EQ(m_answer, PopupCoinShop::WATCHED_AD);
    EXPECT_TRUE(shop->IsClosing());
}

TEST_F(PopupCoinShopTest, WithoutAVideoTheRowIsHiddenAndClosingAnswersClosed) {
    m_available = false;
    PopupCoinShop* shop = Open(PopupCoinShop::State::SHOP);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->m_titleText->GetText(), Core::Localisation::TextManager::Get("CoinShop.TitleShop"));
    EXPECT_FALSE(shop->m_watchVideoObject->IsActiveSelf());
    // Called directly although the row is hidden: the handler has to check availability itself,
    // and an empty m_pending shows that no video was requested.
    shop->OnWatchVideoPressed();
    EXPECT_FALSE(m_pending);
    shop->OnClosePressed();
    EXPECT_EQ(m_answer, PopupCoinShop::CLOSED);
    EXPECT_TRUE(m_recorded.empty());
}

} // namespace
