#include "economy/XPGameRewards.h"
#include "economy/XPManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/ScoreBar.h"
#include "settings/GameSettingsManager.h"
#include "tests/gameplay/PlayFixture.h"

namespace GameplayTest {
namespace {

using Core::XP::XPManager;

TEST(XPForScoreTest, TheScoreTimesTheModifierWhenOneIsSet) {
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
    std::vector<DiceGroup*> pieces = Offer({Single(4), Single(6), Single(1)});
    Drop(*pieces[0], 0, 0);
    Drop(*pieces[1], 0, 1);
    RunUntilIdle();
    const int score = Score().Score();
    ASSERT_GT(score, 0);
    const int before = XPManager::Instance()->GetXP();
    GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::GAME_OVER);
    EXPECT_EQ(XPManager::Instance()->GetXP(), before + score);

    Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings->xpSystemOn = false;
    GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::GAME_OVER);
    Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings->xpSystemOn = true;
    EXPECT_EQ(XPManager::Instance()->GetXP(), before + score);
}

} // namespace
} // namespace GameplayTest
