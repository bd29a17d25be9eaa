/*
 * Checks how the score of a finished game turns into XP and what that XP sets off. The conversion
 * is tested alone first, then through the game over event, and last on the start screen, where the
 * bar has to reach the next level and open a gift. The game tests score by making a ten from a 4
 * and a 6 in row 0, and change the XP settings in place on the settings manager's object.
 */
#include "economy/XPGameRewards.h"
#include "backend/TarvoEvents.h"
#include "economy/XPManager.h"
#include "economy/XPRewardScreen.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/ScoreBar.h"
#include "settings/GameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "tests/gameplay/PlayFixture.h"

namespace GameplayTest {
namespace {

using Core::XP::XPManager;

TEST(XPForScoreTest, TheScoreTimesTheModifierWhenOneIsSet) {
    // A modifier of 0 means none is set, so 120 stays 120. Fractions are cut off (5 x 0.25 = 1.25
    // gives 1), and a negative score gives 0.
    const struct {
        int score;
        float modifier;
        int xp;
    } cases[] = {{120, 0.0f, 120}, {120, 0.5f, 60}, {5, 0.25f, 1}, {0, 2.0f, 0}, {-10, 1.0f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(XPGameRewards::XPForScore(c.score, c.modifier), c.xp) << c.score << " x " << c.modifier;
    }
}

class XPGameRewardsTest : public PlayFixture {};

// A game played with the pointer and ended: its score arrives as XP; with the system off, none does.
TEST_F(XPGameRewardsTest, AFinishedGameGivesItsScoreAsXP) {
    Layout({".....", ".....", ".....", ".....", "....."});
    // The third piece is never dropped, so the tray does not run empty and draw a new set.
    std::vector<DiceGroup*> pieces = Offer({Single(4), Single(6), Single(1)});
    Drop(*pieces[0], 0, 0);
    Drop(*pieces[1], 0, 1);
    RunUntilIdle();
    const int score = Score().Score();
    // With a score of 0 the XP checks below would pass without any XP being given.
    ASSERT_GT(score, 0);
    const int before = XPManager::Instance()->GetXP();
    GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::GAME_OVER);
    EXPECT_EQ(XPManager::Instance()->GetXP(), before + score);

    Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings->xpSystemOn = false;
    GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::GAME_OVER);
    // Switched back on before the check, since the settings belong to a shared manager and not to
    // this test.
    Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings->xpSystemOn = true;
    EXPECT_EQ(XPManager::Instance()->GetXP(), before + score);
}

// The XP of a finished game reaches the start screen's bar, which fills, levels up and opens the gift.
TEST_F(XPGameRewardsTest, BackOnTheStartScreenTheGameLevelsUpAndOpensTheGift) {
    using GS = TarvoObjects::GameSettings;
    auto level = std::make_shared<GS::XPLevelSettings>();
    level->levelNumber = 1;
    // A low target that one short game can reach.
    level->xpToComplete = 5;
    auto chance = std::make_shared<GS::CategoryChance>();
    chance->category = std::string("board");
    chance->percentage = 100;
    level->categoryChance = std::vector{chance};
    auto& xp = *Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings;
    xp.xpLevelSettings = std::vector{level};
    xp.xpBarValueToGivePerFrame = 10.0f;
    // Sent after the edits, to announce the changed level table and bar speed.
    Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    // Offers one item whatever it is asked for, so the gift's content is known in advance.
    XPManager::RewardItems = [](const std::string&) {
        return std::vector<XPManager::RewardItem>{{"inventory_board_sunset", true, false, false, 1.0f}};
    };

    Layout({".....", ".....", ".....", ".....", "....."});
    std::vector<DiceGroup*> pieces = Offer({Single(4), Single(6), Single(1)});
    Drop(*pieces[0], 0, 0);
    Drop(*pieces[1], 0, 1);
    RunUntilIdle();
    // Below 5 the level could not be completed, and the later checks would fail for a misleading
    // reason.
    ASSERT_GE(Score().Score(), 5);
    GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::GAME_OVER);
    DorixScreenManager::ReplaceScreen(DorixScreenManager::START_SCREEN);
    // The bar fills frame by frame, so the level-up and the gift need running time after the
    // screen change.
    m_game.RunSeconds(3.0);
    // The hook is static, so it is cleared before the assertion below, which can leave the test
    // early.
    XPManager::RewardItems = nullptr;
    EXPECT_EQ(XPManager::Instance()->GetLevel(), 2);
    // The cast gives null when another screen is on top, which the next line turns into a plain
    // failure.
    auto* gift = dynamic_cast<XPRewardScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->GetItemClientID(), "inventory_board_sunset");
}

} // namespace
} // namespace GameplayTest
