#include "core/SaveDataManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "tests/gameplay/PlayFixture.h"

#include <gtest/gtest.h>

namespace {

using GameplayTest::PlayFixture;
using Scoring = PlayFixture;

// The points sent after the dice points of the turn: the bonuses, in the order they were added.
std::vector<int> Bonuses(const std::vector<int>& points) {
    std::vector<int> bonuses;
    bool diceDone = false;
    for (int p : points) {
        diceDone = diceDone || p != 1;
        if (diceDone) {
            bonuses.push_back(p);
        }
    }
    return bonuses;
}

TEST_F(Scoring, TwoLinesInOneMomentAndOneLaterPayFiveThenTheComboAndAnEmptiedBoardTen) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::vector<int> bonuses;
        int score;
    };
    // The drop of a 2 at [2][2] makes row 2 and column 2 at once (9 dice); clearing row 2 takes the 3
    // out of column 4, which falls from 13 to 10 and clears next (3 dice).
    const Case cases[] = {
        {"a die stays", {"..2.4", "..2.1", "12.23", "..2.5", "1.2.."}, {5, 12}, 29},
        {"the board empties", {"..2.4", "..2.1", "12.23", "..2.5", "..2.."}, {5, 12, 10}, 39},
    };
    for (const Case& c : cases) {
        Layout(c.board);
        m_points.clear();
        std::vector<DiceGroup*> pieces = Offer({Single(2)});
        Drop(*pieces[0], 2, 2);
        EXPECT_EQ(Bonuses(m_points), c.bonuses) << c.name;
        EXPECT_EQ(Score().Score(), c.score) << c.name;
        EXPECT_TRUE(Score().DidAchieveComboLastTurn()) << c.name;
        EXPECT_TRUE(Score().DidAchieveMulitLineLastTurn()) << c.name;
        // The next game.
        GameplayEvents::SendRestartEvent();
        m_game.RunFrames(2);
    }
}

TEST_F(Scoring, ThreeLinesInOneMomentPayFiveOnceAndNoCombo) {
    // A pair on [2][1] and [2][2] makes row 2 and columns 1 and 2 at once.
    Layout({".21.1", ".22..", "1..22", ".22..", ".22.."});
    std::vector<DiceGroup*> pieces = Offer({Double(2, 3)});
    Drop(*pieces[0], 2, 1);
    EXPECT_EQ(Bonuses(m_points), (std::vector<int>{5}));
    EXPECT_EQ(Score().Score(), 13 + 5);
    EXPECT_FALSE(Score().DidAchieveComboLastTurn());
    EXPECT_TRUE(Score().DidAchieveMulitLineLastTurn());
    EXPECT_EQ(StoredInt("temp_score", "-1" + std::to_string(Grid().GetCurrentUndo()), -1), 18);
}

TEST_F(Scoring, AGameThatBeatsTheBestScoreStoresItAndALowerOneLeavesIt) {
    const auto endGame = [this] {
        // Only an isolated cell is left for a single, and the pair fits nowhere after it.
        Layout({".1111", "11111", "11.11", "11111", "11111"});
        std::vector<DiceGroup*> pieces = Offer({Single(1), Double(1, 1)});
        Drop(*pieces[0], 0, 0);
        RunUntilIdle();
        m_game.RunFrames(5);
    };
    Layout({"123..", ".....", ".....", ".....", "....5"});
    Drop(*Offer({Single(4)})[0], 0, 3);
    ASSERT_EQ(Score().Score(), 4);
    endGame();
    EXPECT_EQ(StoredInt("highscore", "-1", -7), 4);

    Screen().OnGameOverRetryPressed();
    m_game.RunFrames(5);
    EXPECT_EQ(Score().Score(), 0);
    endGame();
    EXPECT_EQ(m_gameOvers.size(), 2u);
    EXPECT_EQ(StoredInt("highscore", "-1", -7), 4);
    EXPECT_EQ(Score().GetBestScore(), 4);
    EXPECT_EQ(Core::Utils::SaveDataManager::GetInt("games_played", 0), 2);
}

} // namespace
