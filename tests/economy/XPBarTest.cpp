#include "economy/XPBar.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/RewardedVideos.h"
#include "economy/XPManager.h"
#include "economy/XPRewardScreen.h"
#include "economy/XPSystemEvents.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/audio/AudioSource.h"
#include "shell/AudioManager.h"
#include "shell/ScreenManager.h"
#include "tests/economy/XPFixture.h"

namespace {

using Core::XP::XPManager;

class XPBarTest : public XPFixture {};

// 250 XP on a bar at 0 that needs 200: it fills to 200, levels up, opens the gift screen half a
// second later; the 50 left is stored and, once the gift screen has closed, fills the bar from 0 to
// 50. Without the carry-over the 50 is dropped.
TEST_F(XPBarTest, ALevelUpOpensTheGiftAndCarriesTheRestWhenTheSettingsSaySo) {
    for (const bool carry : {true, false}) {
        SCOPED_TRACE(carry);
        BootToStartScreen([carry](Settings& xp) { xp.giveRemainingXpAfterLevelUp = carry; });
        XPBar* bar = Bar();
        ASSERT_NE(bar, nullptr);
        XPManager::Instance()->GiveXP(250);
        RunUntil([] { return XPManager::Instance()->GetLevel() == 2; });
        ASSERT_EQ(XPManager::Instance()->GetLevel(), 2);
        EXPECT_EQ(bar->GetBarValue(), 200.0f) << "clamped at the requirement";
        EXPECT_EQ(GiftScreen(), nullptr) << "not before half a second";

        m_game.RunSeconds(XPBar::REWARD_SCREEN_DELAY + 0.05);
        XPRewardScreen* gift = GiftScreen();
        ASSERT_NE(gift, nullptr);
        EXPECT_TRUE(gift->HasItem());
        EXPECT_EQ(XPManager::Instance()->GetXP(), carry ? 50 : 0);

        // Open the box and keep the gift for later.
        RunUntil([gift] { return !gift->IsBusy(); });
        gift->OnUnlockItemPressed();
        RunUntil([gift] { return !gift->IsBusy(); });
        const std::string item = gift->GetItemClientID();
        gift->OnClosePressed();
        RunUntil([] {
            return GiftScreen() == nullptr && !UI::ScreenManager::Instance()->IsTransitionInProgress();
        });
        EXPECT_EQ(Owned(item), 1);
        EXPECT_FALSE(InventoryItemThemeManager::Instance()->IsItemEquipped(item)) << "kept, not equipped";
        EXPECT_EQ(Core::Utils::SaveDataManager::GetLong(XPRewardScreen::NUMBER_OF_PRIZE_UNLOCKS, 0), 1);

        ASSERT_EQ(Bar(), bar);
        m_game.RunSeconds(2.0);
        EXPECT_EQ(bar->GetBarValue(), carry ? 50.0f : 0.0f);
        EXPECT_EQ(bar->GetBarMax(), 200);
        EXPECT_EQ(XPManager::Instance()->GetLevel(), 2) << "the carried XP does not level up again";
        m_game.Shutdown();
        m_game.Boot();
        Core::Utils::SaveDataManager::DeleteAll();
        Core::Utils::SaveDataManager::SetInt(SaveKeys::Ftue::FTUE_COMPLETED, 1);
        m_game.Shutdown();
    }
}

// The fill step: a small jump fills at the settings' pace, a large one is spread over the longest wait.
TEST_F(XPBarTest, ALargeJumpIsSpreadOverTheLongestWait) {
    BootToStartScreen([](Settings& xp) {
        xp.xpBarValueToGivePerFrame = 2.0f;
        xp.xpBarMaxWaitTime = 1.0f;
    });
    XPBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    // t = amount x 2 x fixed step: up to 1 s the step stays 2, beyond it becomes t / 1.
    const float step = Engine::Time::FixedDeltaTime();
    ASSERT_LT(10 * 2.0f * step, 1.0f);
    ASSERT_GT(150 * 2.0f * step, 1.0f);
    for (const auto& [xp, perFrame] : {std::pair{10, 2.0f}, std::pair{150, 150 * 2.0f * step}}) {
        bar->HandleXPUpdated(xp);
        EXPECT_FLOAT_EQ(bar->GetNumPerFrame(), perFrame) << xp;
    }
}

// A level-up that reaches the bar while its screen is hidden is shown once the bar is shown again.
TEST_F(XPBarTest, ALevelUpWhileHiddenIsShownWhenTheBarComesBack) {
    BootToStartScreen();
    XPBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    bar->GetGameObject()->SetActive(false);
    Core::Utils::SaveDataManager::SetInt(SaveKeys::XP::EXPERIENCE, 0);
    ASSERT_TRUE(XPManager::Instance()->CheckLevelUp(200));
    m_game.RunSeconds(1.0);
    EXPECT_EQ(GiftScreen(), nullptr);
    EXPECT_TRUE(bar->GetHasLeveledUp());

    bar->GetGameObject()->SetActive(true);
    m_game.RunSeconds(XPBar::REWARD_SCREEN_DELAY + 0.05);
    EXPECT_NE(GiftScreen(), nullptr);
}

// While the bar fills its sound loops (silent while sounds are off or the game is paused) and sparks
// fly from the fill's edge; once the XP given is shown the sound stops, and the sparks after theirs.
TEST_F(XPBarTest, TheFillSoundLoopsAndSparksFlyOnlyWhileTheBarFills) {
    BootToStartScreen([](Settings& xp) { xp.xpBarValueToGivePerFrame = 2.0f; });
    XPBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->m_audioSource.Get(), nullptr);
    ASSERT_TRUE(bar->m_audioSource->GetClip());
    EXPECT_TRUE(bar->m_audioSource->GetLoop());
    EXPECT_FALSE(bar->IsFillSoundPlaying());
    EXPECT_FALSE(bar->AreParticlesPlaying());

    XPManager::Instance()->GiveXP(100);
    m_game.RunFrames(5);
    EXPECT_TRUE(bar->IsFillSoundPlaying());
    EXPECT_TRUE(bar->AreParticlesPlaying());
    EXPECT_GT(bar->m_rewardBalls->ParticleCount(), 0u);
    EXPECT_FLOAT_EQ(bar->m_audioSource->GetVolume(), 1.0f);
    Core::Audio::AudioManager::Instance()->SetSFXEnable(false);
    m_game.RunFrames(1);
    EXPECT_FLOAT_EQ(bar->m_audioSource->GetVolume(), 0.0f);
    Core::Audio::AudioManager::Instance()->SetSFXEnable(true);
    Engine::Time::SetTimeScale(0.0f);
    m_game.RunFrames(1);
    EXPECT_FLOAT_EQ(bar->m_audioSource->GetVolume(), 0.0f);
    Engine::Time::SetTimeScale(1.0f);
    m_game.RunFrames(1);
    EXPECT_FLOAT_EQ(bar->m_audioSource->GetVolume(), 1.0f);

    // A hidden bar is silent, and sounds again once shown while it still has XP to fill.
    bar->GetGameObject()->SetActive(false);
    EXPECT_FALSE(bar->IsFillSoundPlaying());
    bar->GetGameObject()->SetActive(true);
    m_game.RunFrames(1);
    EXPECT_TRUE(bar->IsFillSoundPlaying());

    RunUntil([bar] { return bar->HasBarFinishedIncreasing(); });
    EXPECT_EQ(bar->GetBarValue(), 100.0f);
    m_game.RunFrames(1);
    EXPECT_FALSE(bar->IsFillSoundPlaying());
    m_game.RunSeconds(0.5);
    EXPECT_FALSE(bar->AreParticlesPlaying());
}

// The value shown never passes the XP given, so it never levels up on XP the player does not have.
TEST_F(XPBarTest, TheFillStopsAtTheXPGiven) {
    BootToStartScreen([](Settings& xp) { xp.xpBarValueToGivePerFrame = 30.0f; });
    XPManager::Instance()->GiveXP(199);
    m_game.RunSeconds(2.0);
    EXPECT_EQ(Bar()->GetBarValue(), 199.0f);
    EXPECT_EQ(XPManager::Instance()->GetLevel(), 1);
    EXPECT_EQ(GiftScreen(), nullptr);
}

// With nothing left to give no gift screen opens (its equip would record no item); the bar resets
// and fills on with what was carried over.
TEST_F(XPBarTest, NoGiftOpensNoScreenAndTheBarFillsOn) {
    BootToStartScreen();
    Core::XP::XPManager::RewardItems = [](const std::string&) {
        return std::vector<XPManager::RewardItem>{{"inventory_dice_classic", true, true, true, 1.0f}};
    };
    XPBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    XPManager::Instance()->GiveXP(260);
    m_game.RunSeconds(3.0);
    EXPECT_EQ(XPManager::Instance()->GetLevel(), 2);
    EXPECT_EQ(GiftScreen(), nullptr);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 1) << "nothing pushed, nothing popped";
    EXPECT_FALSE(bar->GetHasLeveledUp());
    EXPECT_EQ(bar->GetBarValue(), 60.0f);
}

} // namespace
