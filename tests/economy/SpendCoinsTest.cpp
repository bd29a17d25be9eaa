/*
 * Checks when the player is invited to spend coins and what the invitation reports when declined.
 * The first half changes the prices in the live settings and asks CanSpendCoinsCheck after each
 * change; the second opens the popup and captures its analytics event.
 */
#include "core/SaveDataManager.h"
#include "economy/EconomyAnalytics.h"
#include "economy/PopupSpendCoins.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(SpendCoinsTest, TheInvitationIsMarkedOnceASkinIsPricedInCoins) {
    TestSupport::GameHarness game;
    game.Boot();
    auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
    settings->softCurrencySettings =
        std::make_shared<DorixServerObjects::DorixGameSettings::SoftCurrencySettings>();
    // A reference into the live record, so each assignment below changes what the check reads.
    auto& prices = settings->softCurrencySettings->diceCurrencyCost;
    EXPECT_FALSE(CanSpendCoinsCheck::CheckCanSpendCoins());
    prices = std::map<std::string, std::int32_t>{{"no_such_skin", 50}};
    EXPECT_FALSE(CanSpendCoinsCheck::CheckCanSpendCoins());
    // The unknown name alone gave false; adding one price that matches a skin is enough.
    prices = std::map<std::string, std::int32_t>{{"no_such_skin", 50}, {"midnight", 200}};
    EXPECT_TRUE(CanSpendCoinsCheck::CheckCanSpendCoins());
    EXPECT_TRUE(Core::Utils::SaveDataManager::GetBool(CanSpendCoinsCheck::SEEN_KEY, false));
    // The prices are unchanged, but the seen flag is now stored.
    EXPECT_FALSE(CanSpendCoinsCheck::CheckCanSpendCoins());

    std::vector<std::string> choices;
    // The hook holds a reference to a local vector, so it is cleared before the test ends.
    EconomyAnalytics::Send = [&choices](const std::string& event, const EconomyAnalytics::Params& params) {
        if (event == PopupSpendCoins::EVENT) {
            const EconomyAnalytics::Value* choice = EconomyAnalytics::Find(params, "choice");
            choices.push_back(choice != nullptr ? std::get<std::string>(*choice) : std::string());
        }
    };
    auto* popup = Core::Utils::PopupBase::ShowPopup<PopupSpendCoins>(PopupSpendCoins::TEMPLATE_PATH);
    ASSERT_NE(popup, nullptr);
    popup->OnNotNowPressed();
    // A second press while the popup closes must not report another choice.
    popup->OnNotNowPressed();
    EXPECT_TRUE(popup->IsClosing());
    EXPECT_EQ(choices, std::vector<std::string>{"not_now"});
    EconomyAnalytics::Send = nullptr;
}

} // namespace
