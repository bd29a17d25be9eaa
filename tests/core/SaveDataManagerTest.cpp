/*
 * Drives whole game runs, either in process through GameHarness or by launching the executable,
 * then checks what reached the disk. Values go in through the static SaveDataManager calls and
 * come back either through its getters or, past the manager, through StoredBucket. A second Boot
 * on the same harness starts from the data folder that the first run left behind.
 */
#include "core/BucketBase.h"
#include "core/DorixSaveManager.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Core::Utils::SaveDataManager;

// The bucket table stored under bucketKey in the data folder's key-value store.
JsonTable StoredBucket(const std::filesystem::path& dataDir, const char* bucketKey) {
    Engine::KeyValueStore storage(dataDir / Engine::KeyValueStore::FILE_NAME);
    JsonTable table;
    // EXPECT is used because gtest's ASSERT macros cannot appear in a function that returns a
    // value. An unreadable record therefore fails the test, but the table is still returned.
    EXPECT_EQ(BucketBase::ReadRecordText(storage.GetString(bucketKey), table), BucketBase::RecordState::Read)
        << bucketKey;
    return table;
}

TEST(SaveDataManager, BootCreatesTheGamesStoreAndCountsOneSessionPerRun) {
    TestSupport::GameHarness game;
    game.Boot();
    ASSERT_NE(DorixSaveManager::Instance(), nullptr);
    EXPECT_NE(Tarvo::Utils::TarvoSaveDataManager::Instance(), nullptr);
    EXPECT_EQ(SaveDataManager::GetInt("sessions_played"), 1);
    // Returning from the background is not a new session.
    game.Pause();
    game.Resume();
    game.RunFrames(2);
    game.Shutdown();
    game.Boot();
    game.RunFrames(1);
    game.Shutdown();

    const JsonTable stats = StoredBucket(game.DataDir(), "BUCKET_STATS");
    EXPECT_EQ(stats.Get("sessions_played"), JsonValue(2));
    EXPECT_EQ(stats.Get("sessions_played_this_version"), JsonValue(2));
    EXPECT_EQ(StoredBucket(game.DataDir(), "BUCKET_COMPETITION").Get("xmas_competition_sessions_since_stats"),
              JsonValue(2));
}

TEST(SaveDataManager, TheExecutableRunTwiceCountsTwoSessions) {
    TestSupport::TempDir dir;
    const std::string command =
        std::string(DORIX_BINARY) + " --headless --frames 3 --data-dir '" + dir.Str() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(StoredBucket(dir.Path(), "BUCKET_STATS").Get("sessions_played"), JsonValue(2));
}

TEST(SaveDataManager, PauseSavesUnlessSavingIsOff) {
    TestSupport::GameHarness game;
    game.Boot();
    SaveDataManager::SetInt("level", 5);
    // This value does not fit in 32 bits, so reading it back after the reboot shows that the full
    // long survives.
    SaveDataManager::SetLong("stats_install_time", 1712345678901);
    game.Pause();
    game.Resume();
    EXPECT_EQ(StoredBucket(game.DataDir(), "BUCKET_XP").Get("level"), JsonValue(5));

    SaveDataManager::DontSave(true);
    SaveDataManager::SetInt("level", 6);
    game.Pause();
    game.Resume();
    // With saving off, neither the pause, this explicit save nor the shutdown below may replace
    // the stored 5 with 6.
    SaveDataManager::SaveBucketData();
    game.Shutdown();
    EXPECT_EQ(StoredBucket(game.DataDir(), "BUCKET_XP").Get("level"), JsonValue(5));

    game.Boot();
    // The level comes from disk, so the unsaved 6 is gone. The new boot also saves again, as the
    // stored 7 shows further down.
    EXPECT_EQ(SaveDataManager::GetInt("level"), 5);
    EXPECT_EQ(SaveDataManager::GetLong("stats_install_time"), 1712345678901);
    // Quitting saves.
    SaveDataManager::SetInt("level", 7);
    game.Shutdown();
    EXPECT_EQ(StoredBucket(game.DataDir(), "BUCKET_XP").Get("level"), JsonValue(7));
}

} // namespace
