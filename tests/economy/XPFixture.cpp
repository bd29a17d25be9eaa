/*
 * Runs the game for the economy tests with a known XP setup. SetUp boots once just to save the
 * FTUE_COMPLETED flag and shuts down again, so a test has to call BootToStartScreen itself before
 * it looks for the bar, a gift screen or an item balance. TearDown then clears the static hooks
 * and stops the game if it is still running.
 */
#include "tests/economy/XPFixture.h"

#include "backend/MutationHistoryManager.h"
#include "backend/TarvoEvents.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/RewardedVideos.h"
#include "economy/XPBar.h"
#include "economy/XPManager.h"
#include "economy/XPRewardScreen.h"
#include "engine/SceneManager.h"
#include "settings/GameSettingsManager.h"
#include "shell/ScreenManager.h"
#include "tests/support/CosmeticCatalogue.h"

using GS = TarvoObjects::GameSettings;

void XPFixture::SetUp() {
    m_game.Boot();
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Ftue::FTUE_COMPLETED, 1);
    m_game.Shutdown();
}

void XPFixture::TearDown() {
    // These hooks are static and outlive the test, while the functions put in them may capture the
    // fixture or a test's locals.
    RewardedVideos::ShowUserRequestedAd = nullptr;
    XPRewardScreen::HasConnection = nullptr;
    Core::XP::XPManager::RewardItems = nullptr;
    if (m_game.IsBooted()) {
        m_game.Shutdown();
    }
}

XPFixture::Settings& XPFixture::XPSettings() {
    return *Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings;
}

void XPFixture::BootToStartScreen(const std::function<void(Settings&)>& adjust) {
    m_game.Boot([adjust] {
        Settings& xp = XPSettings();
        TestSupport::CosmeticCatalogue::SetLevelsOf200(xp, 5);
        xp.xpBarValueToGivePerFrame = 10.0f;
        xp.xpBarMaxWaitTime = 3.0f;
        xp.giveRemainingXpAfterLevelUp = true;
        xp.delayLaterButtonForXLevels = 0;
        // The caller's changes come after the defaults and before the update event, so they win
        // and listeners read the final values.
        if (adjust) {
            adjust(xp);
        }
        ServeCatalogue();
        Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    });
    m_game.RunFrames(2);
}

void XPFixture::ServeCatalogue() {
    TestSupport::CosmeticCatalogue::Serve();
}

XPBar* XPFixture::Bar() {
    return Engine::SceneManager::FindFirstActive<XPBar>();
}

XPRewardScreen* XPFixture::GiftScreen() {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    return screens != nullptr ? dynamic_cast<XPRewardScreen*>(screens->GetCurrentScreen()) : nullptr;
}

int XPFixture::Owned(const std::string& code) {
    return Tarvo::MutationHistoryManager::Instance()->GetInventoryItemBalance(code);
}

void XPFixture::RunUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is tested before a frame is run, so one that already holds costs no frame.
    // Running out of frames is silent: the caller must check the outcome.
    for (int i = 0; i < maxFrames && !done(); ++i) {
        m_game.RunFrames(1);
    }
}
