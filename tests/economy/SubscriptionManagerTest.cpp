/*
 * Checks when the full-screen subscription offer appears and what its buttons do. The schedule is
 * first tested as a plain function of boot number and settings. The fixture then boots a game past
 * the tutorial and edits the live subscription settings, and TryOnBoot sets the session count
 * before asking the manager to show the offer. Ownership and link opening go through static hooks,
 * which TearDown clears.
 */
#include "core/SaveDataManager.h"
#include "economy/DorixSubscriptionManager.h"
#include "economy/PopupSubscriptionFullScreen.h"
#include "engine/SceneManager.h"
#include "engine/net/UrlOpener.h"
#include "settings/GameSettingsManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Core::Utils::SaveDataManager;
using Tarvo::Market::SubscriptionManager;

TEST(SubscriptionScheduleTest, FromTheXthBootThenEveryYth) {
    struct Case {
        int after;
        int every;
        int timesShown;
        std::vector<int> shownOn; // among boots 1 to 9
    };
    // With after 2 and every 3, the boots are 2, 2 + 3 = 5 and 5 + 3 = 8. With every at 0, each
    // boot from the fourth on qualifies until the offer has been shown once, and then none does.
    const Case cases[] = {
        {2, 3, 0, {2, 5, 8}},
        {0, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {4, 0, 0, {4, 5, 6, 7, 8, 9}}, // once only: the caller's count stops it after the first
        {4, 0, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> shown;
        for (int boot = 1; boot <= 9; ++boot) {
            if (SubscriptionManager::IsScheduledBoot(boot, c.after, c.every, c.timesShown)) {
                shown.push_back(boot);
            }
        }
        EXPECT_EQ(shown, c.shownOn) << c.after << " " << c.every << " " << c.timesShown;
    }
}

class SubscriptionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.BootWithTutorialDone();
        // A shared pointer to the settings the manager reads, so a test can change them after
        // boot.
        m_settings = Tarvo::GameSettingsManager::Instance()->GetGameSettings()->subscriptionSettings;
        m_settings->subscriptionEnabledNewAndroid = true;
        m_settings->trialPeriodLength = 7;
        m_settings->productID = "dorix_premium";
        m_settings->privacyAndTermsLink = "https://example.org/terms";
        m_settings->fullScreenSettings =
            std::make_shared<TarvoObjects::GameSettings::SubscriptionSettings::FullScreenSettings>();
        // The same 2 and 3 as the first schedule case, which makes boots 2, 5, 8, 11 and 14 due.
        m_settings->fullScreenSettings->showBootFullScreenPopUpAfterXBoots = 2;
        m_settings->fullScreenSettings->showBootFullScreenPopUpEveryYBoots = 3;
    }
    void TearDown() override {
        SubscriptionManager::IsSubscribed = nullptr;
        Engine::Net::UrlOpener::SetLauncher(nullptr);
    }

    // Asks as the boot of that number would.
    bool TryOnBoot(int boot) {
        // The count holds the sessions before this one, so boot 2 is stored as 1.
        SaveDataManager::SetInt(SaveKeys::Stats::SESSIONS_PLAYED, boot - 1);
        return DorixSubscriptionManager::Instance()->TryShowFullScreenPopUp();
    }

    TestSupport::GameHarness m_game;
    std::shared_ptr<TarvoObjects::GameSettings::SubscriptionSettings> m_settings;
};

TEST_F(SubscriptionManagerTest, TheOfferOpensOnItsBootsOnlyWhileOnAndNotOwned) {
    ASSERT_NE(DorixSubscriptionManager::Instance(), nullptr);
    EXPECT_FALSE(TryOnBoot(1));
    EXPECT_TRUE(TryOnBoot(2));
    // Asked again on the same boot, it stays shut.
    EXPECT_FALSE(TryOnBoot(2));
    EXPECT_FALSE(TryOnBoot(3));
    EXPECT_TRUE(TryOnBoot(5));
    // Boots 2 and 5 count; the refused attempts do not.
    EXPECT_EQ(SaveDataManager::GetInt(SubscriptionManager::TIMES_SHOWN_AUTO, 0), 2);
    EXPECT_TRUE(SaveDataManager::GetBool(SubscriptionManager::FULL_SCREEN_X_BOOTS_MET, false));

    // Boots 8, 11 and 14 are all due by the schedule (2 + 2 x 3, 2 + 3 x 3, 2 + 4 x 3), so each
    // refusal below comes from the condition being changed: owned, switched off, or without
    // full-screen settings.
    SubscriptionManager::IsSubscribed = [] { return true; };
    EXPECT_FALSE(TryOnBoot(8));
    SubscriptionManager::IsSubscribed = nullptr;
    m_settings->subscriptionEnabledNewAndroid = false;
    EXPECT_FALSE(TryOnBoot(11));
    m_settings->subscriptionEnabledNewAndroid = true;
    m_settings->fullScreenSettings = nullptr;
    EXPECT_FALSE(TryOnBoot(14));
}

TEST_F(SubscriptionManagerTest, TheOfferShowsTheTrialAndOpensThePrivacyLink) {
    ASSERT_TRUE(TryOnBoot(2));
    m_game.RunFrames(2);
    auto* popup = Engine::SceneManager::FindFirstActive<PopupSubscriptionFullScreen>();
    ASSERT_NE(popup, nullptr);
    // The 7 is the trial length set in SetUp.
    EXPECT_NE(popup->m_body->GetText().find('7'), std::string::npos);
    // No store on the desktop: nothing to start a purchase with.
    EXPECT_FALSE(popup->m_startButton->IsActiveSelf());
    ASSERT_TRUE(popup->m_privacyButton->IsActiveSelf());
    std::vector<std::string> opened;
    // The launcher records the link instead of opening it, and returns true to report success.
    Engine::Net::UrlOpener::SetLauncher([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    popup->OnPrivacyPressed();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/terms"});
    int answer = -1;
    // Set before the press, so that the closing answer arrives here.
    popup->m_callback = [&answer](int value) { answer = value; };
    popup->OnNotNowPressed();
    EXPECT_EQ(answer, PopupSubscriptionFullScreen::CLOSED);
    EXPECT_TRUE(popup->IsClosing());
}

} // namespace
