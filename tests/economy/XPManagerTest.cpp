/*
 * Checks how XP turns into levels and how the gift for a level is drawn. The first two tests call
 * static functions with tables and draws passed in, so their results are fixed. The other two boot
 * the game, edit its live settings object and go through the XPManager singleton, which reads the
 * level table from there. Events and the RewardItems hook are static state, so what a test
 * attaches to them it also detaches before its locals go away.
 */
#include "economy/XPManager.h"
#include "core/SaveDataManager.h"
#include "economy/XPSystemEvents.h"
#include "settings/GameSettingsManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Core::XP::XPManager;
using Settings = TarvoObjects::GameSettings::XPSystemSettings;
using Level = TarvoObjects::GameSettings::XPLevelSettings;

// Leaves the gift fields unset: the gift test fills in the category chances and the override on
// the entry it gets back.
std::shared_ptr<Level> Entry(int number, int xp) {
    auto entry = std::make_shared<Level>();
    entry->levelNumber = number;
    entry->xpToComplete = xp;
    return entry;
}

TEST(XPLevelTableTest, TheNextLevelsEntryIsTheRequirement) {
    Settings settings;
    settings.xpLevelSettings = std::vector{Entry(1, 100), Entry(2, 200), Entry(5, 500)};
    // The requirement of finishing level L is the entry for L + 1.
    const int needs[] = {200, 200, 200, 500, 500, 500};
    // The lookup takes the last entry in the array whose number is not above the one asked for.
    // Level 3 asks for 4, which has no entry, and falls back to entry 2 with 200; level 4 asks for
    // 5 and gets 500; level 6 asks for 7 and stays at 500.
    for (int level = 1; level <= 6; ++level) {
        EXPECT_EQ(XPManager::GetSettingsForLevel(&settings, level + 1)->xpToComplete, needs[level - 1])
            << level;
    }
    // Out of order: the last match in array order, not the highest level number.
    settings.xpLevelSettings = std::vector{Entry(5, 500), Entry(2, 200)};
    // Both 5 and 2 are not above 6, and 2 stands later in the array, so 200 wins over 500.
    EXPECT_EQ(XPManager::GetSettingsForLevel(&settings, 6)->xpToComplete, 200);
    // Below every entry: the last entry.
    EXPECT_EQ(XPManager::GetSettingsForLevel(&settings, 1)->xpToComplete, 200);
    settings.xpLevelSettings = std::vector<std::shared_ptr<Level>>{};
    // An empty table has no last entry to fall back on, so callers must be ready for null.
    EXPECT_EQ(XPManager::GetSettingsForLevel(&settings, 3), nullptr);
}

TEST(XPGiftDrawTest, CategoriesByPercentageAndItemsByRarityWeight) {
    // The shares are laid end to end in list order: A covers draws 0 to 69 and B covers 70 to 99.
    // The upper bound of a share is exclusive, so 70 already belongs to B.
    const std::vector<std::pair<std::string, int>> chances = {{"A", 70}, {"B", 30}, {"A", 5}};
    const auto all = [](const std::string&) { return true; };
    for (int r : {0, 69}) {
        EXPECT_EQ(XPManager::ChooseCategory(chances, all, r), "A") << r;
    }
    for (int r : {70, 99}) {
        EXPECT_EQ(XPManager::ChooseCategory(chances, all, r), "B") << r;
    }
    const auto onlyB = [](const std::string& category) { return category == "B"; };
    // An ineligible category takes its share out of the draw: with A gone, a draw of 0 falls to B
    // instead of giving nothing.
    EXPECT_EQ(XPManager::ChooseCategory(chances, onlyB, 0), "B");
    EXPECT_EQ(XPManager::ChooseCategory({{"A", 0}}, all, 0), std::nullopt);
    EXPECT_EQ(XPManager::ChooseCategory(
                  chances, [](const std::string&) { return false; }, 0),
              std::nullopt);

    struct Pick {
        std::vector<float> weights;
        float r;
        std::optional<std::size_t> index;
    };
    // The pick is the first index whose running sum reaches the draw, bound included. Weights 2,
    // 0, 1 have the running sums 2, 2, 3, so 2.0 still picks index 0, while 2.5 passes over the
    // zero weight to index 2. A draw of 0.0 is reached at once by index 0, even when its weight is
    // 0.
    const Pick picks[] = {
        {{2, 0, 1}, 0.0f, 0}, {{2, 0, 1}, 2.0f, 0}, {{2, 0, 1}, 2.5f, 2},     {{2, 0, 1}, 3.0f, 2},
        {{0, 1}, 0.0f, 0},    {{0, 1}, 0.5f, 1},    {{}, 0.0f, std::nullopt},
    };
    for (const Pick& p : picks) {
        EXPECT_EQ(XPManager::PickByWeight(p.weights, p.r), p.index) << p.r;
    }
}

TEST(XPManagerTest, XPIsGivenSavedAndLevelsUpAtTheRequirement) {
    TestSupport::GameHarness game;
    game.Boot();
    auto settings = Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings;
    settings->xpLevelSettings = std::vector{Entry(1, 100), Entry(2, 200)};
    XPManager* xp = XPManager::Instance();
    ASSERT_EQ(xp->GetLevel(), 1);
    std::vector<int> earned;
    int levelUps = 0;
    // The address given first identifies the subscriber, and the delegate is kept in a variable so
    // that the same one can be unsubscribed at the end.
    auto onEarned =
        Core::Events::Delegate<int>::FromFunction(&earned, [&earned](int total) { earned.push_back(total); });
    auto onLevelUp = Core::Events::Delegate<>::FromFunction(&levelUps, [&levelUps] { ++levelUps; });
    Core::Events::XPSystemEvents::XPUpdated.Subscribe(onEarned);
    Core::Events::XPSystemEvents::LevelUp.Subscribe(onLevelUp);

    xp->GiveXP(150);
    // Level 1 needs the entry for level 2, which is 200, so after 150 XP there are 50 left.
    // WillLevelUp takes XP still to be added: 150 + 49 falls short and 150 + 50 is enough.
    EXPECT_EQ(xp->GetXPRequiredToLevelUp(), 50);
    EXPECT_FALSE(xp->WillLevelUp(49));
    EXPECT_TRUE(xp->WillLevelUp(50));
    EXPECT_FALSE(xp->CheckLevelUp(199));
    // CheckLevelUp judges the total passed in, not the 150 stored. Once it succeeds it raises the
    // level, sets the XP to 0, saves the level and fires LevelUp, without another XPUpdated.
    EXPECT_TRUE(xp->CheckLevelUp(200));
    EXPECT_EQ(xp->GetLevel(), 2);
    EXPECT_EQ(xp->GetXP(), 0);
    EXPECT_EQ(earned, std::vector<int>{150});
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(Core::Utils::SaveDataManager::GetInt(XPManager::LEVEL, 0), 2);

    xp->ResetXPAndLevelData();
    // A reset goes to level 0, not to the level 1 found after booting.
    EXPECT_EQ(xp->GetLevel(), 0);
    // Without a level table XP still adds up, but never completes a level.
    settings->xpLevelSettings = std::nullopt;
    xp->GiveXP(1000);
    EXPECT_EQ(xp->GetXP(), 1000);
    EXPECT_FALSE(xp->WillLevelUp(1));
    EXPECT_EQ(xp->GetXPRequiredToLevelUp(), 0);
    EXPECT_FALSE(xp->CheckLevelUpSinceReturning());
    // The delegates refer to locals of this test, so they must be gone from the static events
    // before it returns.
    Core::Events::XPSystemEvents::XPUpdated.Unsubscribe(onEarned);
    Core::Events::XPSystemEvents::LevelUp.Unsubscribe(onLevelUp);
}

TEST(XPManagerTest, TheGiftIsALockedRatedItemOfAnEligibleCategory) {
    TestSupport::GameHarness game;
    game.Boot();
    auto settings = Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings;
    auto entry = Entry(1, 100);
    auto chance = std::make_shared<TarvoObjects::GameSettings::CategoryChance>();
    chance->category = "dice";
    chance->percentage = 100;
    entry->categoryChance = std::vector{chance};
    settings->xpLevelSettings = std::vector{entry};
    // Classic has its second flag set and owned its third, and either is enough to rule an item
    // out. That leaves neon as the single candidate, so the random draw has one possible outcome
    // in spite of its low weight.
    std::vector<XPManager::RewardItem> items = {{"classic", true, true, false, 5.0f},
                                                {"owned", true, false, true, 5.0f},
                                                {"neon", true, false, false, 1.0f}};
    // The list is captured by reference, so items pushed later count in the next draw. It is also
    // why the hook is cleared at the end of the test.
    XPManager::RewardItems = [&items](const std::string& category) {
        return category == "dice" ? items : std::vector<XPManager::RewardItem>{};
    };
    XPManager* xp = XPManager::Instance();
    EXPECT_EQ(xp->CalculateItemToUnlock("", false), "neon");
    // The excluded item leaves nothing to give.
    EXPECT_EQ(xp->CalculateItemToUnlock("neon", false), std::nullopt);
    // An override gives its item when it is still locked, and nothing when it names no item.
    items.push_back({"gold", true, false, false, 1.0f});
    entry->unlockClientIDOverride = "gold";
    EXPECT_EQ(xp->CalculateItemToUnlock("", false), "gold");
    entry->unlockClientIDOverride = "missing";
    EXPECT_EQ(xp->CalculateItemToUnlock("", false), std::nullopt);
    // Passing true skips the override: "missing" no longer blocks the draw, and either neon or
    // gold may come out, so the test asks for no particular item.
    EXPECT_NE(xp->CalculateItemToUnlock("", true), std::nullopt);
    // An item without a rarity spoils the draw.
    entry->unlockClientIDOverride = std::nullopt;
    items.push_back({"plain", true, false, false, std::nullopt});
    EXPECT_EQ(xp->CalculateItemToUnlock("", false), std::nullopt);
    XPManager::RewardItems = nullptr;
}

} // namespace
