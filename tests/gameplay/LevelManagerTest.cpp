/*
 * Checks that each shipped level can be built and played, how the manager takes in answers with
 * levels and templates, which level is current, and how completions turn into unlocks and stars.
 * The tests either use the catalogue that is there after Boot or hand small made-up levels
 * straight to the manager's handlers. Progress is kept through SaveDataManager, so the later
 * checks in a test depend on the calls made before them.
 */
#include "gameplay/LevelManager.h"
#include "core/SaveDataManager.h"
#include "gameplay/BlockerEffect.h"
#include "gameplay/Effect.h"
#include "gameplay/LevelBlockTemplateExtensions.h"
#include "gameplay/LevelTile.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Core::Utils::SaveDataManager;
using DorixServerObjects::LevelBlockTemplate;
using DorixServerObjects::LevelSettings;

std::shared_ptr<LevelSettings> Level(int number, const char* id) {
    auto level = std::make_shared<LevelSettings>();
    level->levelNumber = number;
    level->objectID = id;
    return level;
}

std::shared_ptr<LevelBlockTemplate> Template(const char* id, const char* effect, int value = 0) {
    auto blockTemplate = std::make_shared<LevelBlockTemplate>();
    blockTemplate->objectID = id;
    blockTemplate->effect = effect;
    blockTemplate->value = value;
    return blockTemplate;
}

class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m_game.Boot(); }

    LevelManager& Manager() { return *LevelManager::Instance(); }

    TestSupport::GameHarness m_game;
};

// Every shipped level can be built and every one of its lines can still make ten with dice.
TEST_F(LevelManagerTest, TheShippedCatalogueHasThirtyPlayableLevelsInThreeChapters) {
    const auto levels = Manager().GetChallenges();
    ASSERT_EQ(levels.size(), 30u);
    std::set<std::string> typesBeforeChapterTwo;
    for (std::size_t n = 0; n < levels.size(); ++n) {
        const LevelSettings& level = *levels[n];
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_EQ(level.levelNumber, static_cast<int>(n));
        ASSERT_GE(level.gridWidth, 1);
        ASSERT_LE(level.gridWidth, 12);
        ASSERT_GE(level.gridHeight, 1);
        ASSERT_LE(level.gridHeight, 12);
        // These are ASSERTs because the thresholds are indexed right below; presence is tested
        // before size, as each list can be absent.
        ASSERT_TRUE(level.numberProbabilities && level.numberProbabilities->size() == 7);
        ASSERT_TRUE(level.shapeProbabilities && level.shapeProbabilities->size() == 3);
        ASSERT_TRUE(level.starThresholds && level.starThresholds->size() == 3);
        EXPECT_LT((*level.starThresholds)[0], (*level.starThresholds)[1]);
        EXPECT_LT((*level.starThresholds)[1], (*level.starThresholds)[2]);
        if (n > 0) {
            EXPECT_GE((*level.starThresholds)[0], (*levels[n - 1]->starThresholds)[0]);
        }

        const int w = level.gridWidth;
        const int h = level.gridHeight;
        // One entry per cell in row order, so [row][column] is at row * w + column. Cells start
        // out free for a die with a block value of 0, and the level's entries then change them.
        std::vector<int> blockers(static_cast<std::size_t>(w * h), 0);
        std::vector<bool> holdsDie(static_cast<std::size_t>(w * h), true);
        for (const auto& entry :
             level.gridData.value_or(std::vector<std::shared_ptr<LevelSettings::GridData>>{})) {
            ASSERT_GE(entry->index, 0);
            ASSERT_LT(entry->index, w * h);
            const auto blockTemplate = Manager().GetBlockTemplateInfo(entry->type.value_or(""));
            ASSERT_TRUE(blockTemplate) << entry->type.value_or("");
            const auto effect = LevelBlockTemplateExtensions::CreateEffect(*blockTemplate);
            ASSERT_TRUE(effect) << entry->type.value_or("");
            const std::string name = blockTemplate->effect.value_or("");
            if (n < 10) {
                typesBeforeChapterTwo.insert(name);
            }
            // A blocker adds its value to its row and column and takes the place of a die. A death
            // cell takes the place too but adds nothing. Cells with other effects still count as
            // able to hold a die.
            if (name == LevelBlockTemplateExtensions::EFFECT_BLOCKER) {
                blockers[static_cast<std::size_t>(entry->index)] = blockTemplate->value;
                holdsDie[static_cast<std::size_t>(entry->index)] = false;
            } else if (name == LevelBlockTemplateExtensions::EFFECT_DEATH) {
                holdsDie[static_cast<std::size_t>(entry->index)] = false;
            }
        }
        // Blocks must leave something to fill, and the free cells, at six per die, must be able to
        // fill it. Five cells with one block of 4 give 4 * 6 = 24 against 6 and pass; two cells
        // with one block of 3 give 6 against 7 and fail. A row steps by 1 and a column by w, so
        // column 2 of a board 5 wide and 4 high visits 2, 7, 12 and 17.
        const auto checkLine = [&](int start, int stride, int count) {
            int fixed = 0;
            int free = 0;
            for (int k = 0; k < count; ++k) {
                fixed += blockers[static_cast<std::size_t>(start + k * stride)];
                free += holdsDie[static_cast<std::size_t>(start + k * stride)] ? 1 : 0;
            }
            EXPECT_LT(fixed, 10);
            EXPECT_GE(free * 6, 10 - fixed);
        };
        for (int row = 0; row < h; ++row) {
            checkLine(row * w, 1, w);
        }
        for (int column = 0; column < w; ++column) {
            checkLine(column, w, h);
        }
    }
    // The first chapter teaches blocks only.
    EXPECT_EQ(typesBeforeChapterTwo, std::set<std::string>{LevelBlockTemplateExtensions::EFFECT_BLOCKER});
}

TEST_F(LevelManagerTest, AnswersSortByLevelNumberAndTemplatesComeWithThemOrStay) {
    Manager().HandleTemplatesCacheSuccess({Template("wall", "blocker")});
    // The levels arrive out of order and without templates: they must come back sorted, and the
    // templates already held must stay.
    Manager().HandleLevelsSuccess({Level(2, "c"), Level(0, "a"), Level(1, "b")});
    const auto sorted = Manager().GetChallenges();
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0]->objectID, "a");
    EXPECT_EQ(sorted[1]->objectID, "b");
    EXPECT_EQ(sorted[2]->objectID, "c");
    EXPECT_TRUE(Manager().GetBlockTemplateInfo("wall"));

    // Templates that come with the levels replace the held set and are not merged into it, so wall
    // is gone.
    Manager().HandleLevelsSuccess({Level(0, "x")}, {Template("warp_cell", "warp")});
    EXPECT_FALSE(Manager().GetBlockTemplateInfo("wall"));
    EXPECT_TRUE(Manager().GetBlockTemplateInfo("warp_cell"));
    EXPECT_FALSE(Manager().GetBlockTemplateInfo("missing"));
}

TEST_F(LevelManagerTest, TheCurrentLevelComesFromTheSettingsForEndlessAndExpertAndFromTheCatalogueOtherwise) {
    const auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
    Manager().SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    // Compares for the same object, not for equal contents: endless and expert use the settings'
    // own levels, and neither choice may change the stored level number.
    EXPECT_EQ(Manager().GetCurrentLevel(), settings->levelSettings);
    Manager().SetCurrentLevel(LevelManager::EXPERT_MODE_LEVEL_NUMBER);
    EXPECT_EQ(Manager().GetCurrentLevel(), settings->expertSettings);
    EXPECT_EQ(SaveDataManager::GetInt(LevelManager::LEVEL_PLAYED_KEY, 0), 0);

    Manager().SetCurrentLevel(28);
    EXPECT_EQ(Manager().GetCurrentLevel()->levelNumber, 28);
    EXPECT_EQ(SaveDataManager::GetInt(LevelManager::LEVEL_PLAYED_KEY, 0), 28);
    // From 28 the first step reaches 29, the last of the thirty, and the second must stay there.
    Manager().SetNextLevel();
    Manager().SetNextLevel();
    EXPECT_EQ(Manager().GetLevelNumber(), 29);
    Manager().SetCurrentLevel(30);
    EXPECT_FALSE(Manager().GetCurrentLevel());
    Manager().SetCurrentLevel(4);
    // Level 30 is not in the catalogue, yet choosing it was stored. Choosing 4 afterwards leaves
    // 30 in place, because a lower number does not replace a higher one.
    EXPECT_EQ(SaveDataManager::GetInt(LevelManager::LEVEL_PLAYED_KEY, 0), 30);
}

TEST_F(LevelManagerTest, CompletionUnlocksOnceAndKeepsTheBestStars) {
    Manager().SetCurrentLevel(0);
    Manager().SetCurrentLevelComplete(2);
    EXPECT_EQ(LevelManager::GetCurrentUnlockedLevel(), 1);
    EXPECT_EQ(Manager().GetJustCompletedLevel(), 0);
    EXPECT_TRUE(Manager().GetCurrentLevelComplete());
    EXPECT_EQ(SaveDataManager::GetInt(LevelManager::MAX_STARS_KEY, "0", 0), 2);

    // Fewer stars than before: the best stays, nothing is unlocked.
    Manager().SetCurrentLevelComplete(1);
    EXPECT_EQ(SaveDataManager::GetInt(LevelManager::MAX_STARS_KEY, "0", 0), 2);
    EXPECT_EQ(LevelManager::GetCurrentUnlockedLevel(), 1);

    // The unlocked level jumps from 1 to 6 although levels 1 to 4 were not completed: finishing a
    // level unlocks the one after it when that is higher than before.
    Manager().SetCurrentLevel(5);
    Manager().SetCurrentLevelComplete(3);
    EXPECT_EQ(LevelManager::GetCurrentUnlockedLevel(), 6);
    // A level below the highest unlocked one never lowers it.
    Manager().SetCurrentLevel(1);
    Manager().SetCurrentLevelComplete(3);
    EXPECT_EQ(LevelManager::GetCurrentUnlockedLevel(), 6);
    Manager().ResetJustCompleted();
    EXPECT_EQ(Manager().GetJustCompletedLevel(), LevelManager::NO_LEVEL_COMPLETED);

    const auto levels = Manager().GetChallenges();
    EXPECT_EQ(LevelTile::GetNumberStars(0, levels[0].get()), 2);
    EXPECT_EQ(LevelTile::GetNumberStars(3, levels[3].get()), 1); // unlocked past it, never stored
    EXPECT_EQ(LevelTile::GetNumberStars(7, levels[7].get()), 0);
    EXPECT_EQ(LevelTile::GetNumberStars(0, nullptr), 0);
    // A stored 9 is more than the three stars a level can have, and is read as 3.
    SaveDataManager::SetInt(LevelManager::MAX_STARS_KEY, "2", 9);
    EXPECT_EQ(LevelTile::GetNumberStars(2, levels[2].get()), 3);
}

TEST_F(LevelManagerTest, TheTutorialCountsAsDoneOnlyWhenTheFlagIsOne) {
    EXPECT_FALSE(LevelManager::GetFTUECompeleted());
    // The flag is set here but is not exactly 1, so it must not pass as done; a plain test for
    // non-zero would fail this check.
    SaveDataManager::SetInt(LevelManager::FTUE_COMPLETED_KEY, 2);
    EXPECT_FALSE(LevelManager::GetFTUECompeleted());
    LevelManager::SetFTUECompeleted();
    EXPECT_TRUE(LevelManager::GetFTUECompeleted());
}

} // namespace
