/*
 * Boots the whole game once and compares the names in its start-up list with a fixed sequence. The
 * list is read from the boot object, so Boot has to run first.
 */
#include "shell/DorixBootstrap.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(BootListTest, TheListRunsEveryActionInItsOrderWithTheGamesAmendments) {
    TestSupport::GameHarness game;
    game.Boot();
    DorixBootstrap* boot = DorixBootstrap::Instance();
    ASSERT_NE(boot, nullptr);
    const std::vector<std::string> expected = {
        "Core.Localisation.TextManager.Initialize",
        "InitGameSettings",
        "InitPlayerHandler",
        "InitSaveDataManager",
        "InitIDFAManager",
        "InitThemeManager",
        "InitMenuObserver",
        "InitRateAppManager",
        "InitCrossPromotionManager",
        "InitHapticFeedback",
        "Core.Audio.AudioManager.Instantiate",
        "InitAppDelegateMerrow",
        "InitCrossPromotionInterstitialsAndBanners",
        "InitAnalytics",
        "InitNotifications",
        "InitAdsManager",
        "InitNoAdsWithPurchaseManager",
        "InitAdsCanShowInterstitial",
        "InitProductManager",
        "InitBankManager",
        "InitDeviceSettingsManager",
        "InitMutationHistoryManager",
        "InitScreenManager",
        "InitBankManager (game)",
        "InitInventoryItemManager",
        "InitUseStats",
        "InitGDPR",
        "InitAppsFlyer",
        "InitTenjin",
        "SendBootUAEvents",
        "InitClientAB",
        "InitSubscriptionManager",
        "InitRandomAIName",
        "TryShowBootSubscriptionPopUp",
        "InitGameSettingsUtils",
    };
    // Vectors are equal only with the same names, count and order, so adding, removing or moving a
    // start-up action means changing this list too. Order matters because later actions may rely
    // on managers made by earlier ones. InitBankManager stands in it twice, the second time marked
    // as the game's own.
    EXPECT_EQ(boot->InitListNames(), expected);
}

} // namespace
