/*
 * Checks that the starting gift of coins is paid once, and only when both the settings and the
 * ledger allow it. Each boot installs a settings record, then a settings-updated event is sent and
 * a few frames run, which is when the gift is tried. One test replaces the ledger with a hook that
 * can refuse; the other lets the coins reach the real one.
 */
#include "economy/StartingCoins.h"
#include "backend/MutationHistoryManager.h"
#include "backend/TarvoEvents.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Core::Utils::SaveDataManager;

class StartingCoinsTest : public ::testing::Test {
protected:
    // The hook is static and captures the fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { CoinAccount::RecordChange = nullptr; }

    // Boots with the settings record and the ledger as given, and lets a settings answer arrive.
    void BootWith(bool settingsRecord, bool ledger) {
        m_game.Boot([this, settingsRecord, ledger] {
            std::shared_ptr<DorixServerObjects::DorixGameSettings::SoftCurrencySettings> record;
            if (settingsRecord) {
                record = std::make_shared<DorixServerObjects::DorixGameSettings::SoftCurrencySettings>();
                record->giftedCoins = 250;
            }
            // Assigned even when null, so a boot without a record really has none.
            DorixGameSettingsManager::Instance()->GetGameSettings()->softCurrencySettings = record;
            // A ledger that refuses stands for one whose write failed.
            CoinAccount::RecordChange = [this, ledger](int amount, const std::string& description) {
                if (ledger) {
                    m_recorded.emplace_back(amount, description);
                }
                return ledger;
            };
        });
        // The event stands in for the server's answer, and the frames give its handlers time to
        // run.
        Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
        m_game.RunFrames(2);
    }

    TestSupport::GameHarness m_game;
    // Kept across the boots of one test, and holds just the accepted changes.
    std::vector<std::pair<int, std::string>> m_recorded;
};

TEST_F(StartingCoinsTest, TheGiftWaitsUntilItCanBeRecordedAndIsGivenOnce) {
    // Without the settings record, or when the ledger refuses, nothing is granted and the gift waits.
    BootWith(false, true);
    BootWith(true, false);
    EXPECT_TRUE(m_recorded.empty());
    // The flag must stay unset after a refusal, or the later boot could not pay.
    EXPECT_FALSE(SaveDataManager::GetBool(StartingCoins::GIFT_KEY, false));

    BootWith(true, true);
    ASSERT_EQ(m_recorded.size(), 1u);
    EXPECT_EQ(m_recorded[0], std::make_pair(250, std::string(StartingCoins::GIFT_DESCRIPTION)));
    EXPECT_TRUE(SaveDataManager::GetBool(StartingCoins::GIFT_KEY, false));

    // The same conditions as the boot that paid, yet the list stays at one entry.
    BootWith(true, true);
    EXPECT_EQ(m_recorded.size(), 1u);
}

TEST_F(StartingCoinsTest, TheGiftGoesIntoTheLedger) {
    m_game.Boot([] {
        auto record = std::make_shared<DorixServerObjects::DorixGameSettings::SoftCurrencySettings>();
        record->giftedCoins = 250;
        DorixGameSettingsManager::Instance()->GetGameSettings()->softCurrencySettings = record;
    });
    // With no hook installed, the 250 coins show in both the bank mutation and the balance.
    Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    m_game.RunFrames(2);
    EXPECT_EQ(Tarvo::MutationHistoryManager::Instance()->GetBankMutation(CoinAccount::COIN), 250);
    EXPECT_EQ(CoinAccount::Balance(), 250);
    EXPECT_TRUE(SaveDataManager::GetBool(StartingCoins::GIFT_KEY, false));
}

} // namespace
