/*
 * Checks where a running game's values are kept. The current level decides: in endless mode they
 * go through to the save store, and in an adventure level they live in memory until the next
 * reset. Setting the level therefore has to come before a read or write, and the same key can give
 * different answers on either side of a switch. The undo cost index is the exception, being stored
 * for both modes under separate keys.
 */
#include "gameplay/GamePlaySaveManager.h"
#include "core/SaveDataManager.h"
#include "gameplay/LevelManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using Core::Utils::SaveDataManager;

// The numbers are simply written one after another, so -1 and 3 become "-13" and 0 and 1 become
// "01". The literal keys in the next test are such results.
TEST(GamePlaySaveManager, SubKeysAreDecimalNumbersWithoutSeparators) {
    EXPECT_EQ(GamePlaySaveManager::SubKey(-1, 3), "-13");
    EXPECT_EQ(GamePlaySaveManager::SubKey(2, -1, -1), "2-1-1");
    EXPECT_EQ(GamePlaySaveManager::SubKey(0, -2, 0), "0-20");
    EXPECT_EQ(GamePlaySaveManager::SubKey(12), "12");
}

TEST(GamePlaySaveManager, EndlessGoesToTheSaveStoreAndAdventureStaysInMemory) {
    TestSupport::GameHarness game;
    game.Boot();
    // The in-memory values are shared by the whole process, so whatever an earlier test left is
    // dropped first.
    GamePlaySaveManager::ResetForNewGame();

    LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    EXPECT_FALSE(GamePlaySaveManager::IsChallenge());
    GamePlaySaveManager::SetString(GamePlaySaveManager::GRID_STATE, GamePlaySaveManager::SubKey(-1, 3), "{}");
    GamePlaySaveManager::SetBool(GamePlaySaveManager::TRAY_SAVED, "-1", true);
    // This value does not fit in 32 bits, so a narrowing on the way to the store or back would
    // change it.
    GamePlaySaveManager::SetLong(GamePlaySaveManager::TIME_STAMP_STARTED, "-1", 1712345678901);
    // Reading through SaveDataManager with the plain key names proves that the values really
    // reached the store and under which names.
    EXPECT_EQ(SaveDataManager::GetString("grid_state", "-13", ""), "{}");
    EXPECT_TRUE(SaveDataManager::GetBool("tray_saved_", "-1", false));
    EXPECT_EQ(GamePlaySaveManager::GetLong(GamePlaySaveManager::TIME_STAMP_STARTED, "-1", 0), 1712345678901);

    LevelManager::Instance()->SetCurrentLevel(0);
    ASSERT_TRUE(GamePlaySaveManager::IsChallenge());
    GamePlaySaveManager::SetInt(GamePlaySaveManager::TEMP_SCORE, GamePlaySaveManager::SubKey(0, 1), 42);
    GamePlaySaveManager::SetFloat("some_float", 2.5f);
    EXPECT_EQ(GamePlaySaveManager::GetInt(GamePlaySaveManager::TEMP_SCORE, "01", 0), 42);
    EXPECT_FLOAT_EQ(GamePlaySaveManager::GetFloat("some_float", 0.0f), 2.5f);
    // Never in the save store, and read only with the type it was written with.
    EXPECT_EQ(SaveDataManager::GetInt("temp_score", "01", -7), -7);
    EXPECT_EQ(GamePlaySaveManager::GetString(GamePlaySaveManager::TEMP_SCORE, "01", "none"), "none");
    EXPECT_FALSE(GamePlaySaveManager::GetBool("missing", false));
    // The endless values are out of reach while an adventure level is current.
    EXPECT_EQ(GamePlaySaveManager::GetString(GamePlaySaveManager::GRID_STATE, "-13", ""), "");

    // The reset happens while the adventure level is current. It clears the in-memory score but
    // leaves the endless grid in the store, as the last check confirms.
    GamePlaySaveManager::ResetForNewGame();
    EXPECT_EQ(GamePlaySaveManager::GetInt(GamePlaySaveManager::TEMP_SCORE, "01", 0), 0);
    LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    EXPECT_EQ(GamePlaySaveManager::GetString(GamePlaySaveManager::GRID_STATE, "-13", ""), "{}");
}

TEST(GamePlaySaveManager, UndoCoinCostIndexIsKeptPerModeInTheSaveStore) {
    TestSupport::GameHarness game;
    game.Boot();
    LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    GamePlaySaveManager::SetUndoCoinCostIndex(2);
    LevelManager::Instance()->SetCurrentLevel(3);
    // The 2 written in endless mode must not be visible here; adventure starts from its own 0.
    EXPECT_EQ(GamePlaySaveManager::GetUndoCoinCostIndex(), 0);
    GamePlaySaveManager::SetUndoCoinCostIndex(1);
    // Unlike the other adventure values, the index has to survive this reset, so it is checked
    // afterwards.
    GamePlaySaveManager::ResetForNewGame();
    EXPECT_EQ(SaveDataManager::GetInt("undo_coin_cost_index_endless"), 2);
    EXPECT_EQ(SaveDataManager::GetInt("undo_coin_cost_index_adventure"), 1);
}

} // namespace
