/*
 * Exercises the bucket store from end to end: how keys find their bucket, how values are encoded,
 * what loading migrates or drops, how server data is merged, and when a save reaches disk. A key
 * and sub-key are joined into one name, the name selects a bucket, and a change marks that bucket
 * for the next save. Most tests set values or plant raw entries, restart over the same file and
 * read back. A restart rebuilds all buckets, so references from Bucket() hold only until the next
 * Restart or WriteRaw.
 */
#include "core/BucketGridCreator.h"
#include "core/BucketScoreBar.h"
#include "core/DorixSaveManager.h"
#include "engine/MainThreadQueue.h"
#include "platform/SocialNetwork.h"
#include "tests/core/SaveBucketTestSupport.h"
#include "tests/support/DiskFull.h"
#include "tests/support/LogCapture.h"

#include <set>
#include <sqlite3.h>
#include <vector>

namespace {

using Core::Utils::BucketStore;

TEST(SaveBucketTable, BucketsAreCreatedInOrderWithUniqueKeysAndRegistrations) {
    std::vector<std::string> order;
    std::set<std::string> bucketKeys;
    BucketBase::KeyBucketDict registered;
    // The dictionary maps keys to buckets by pointer, so this vector keeps the buckets alive while
    // the lookups further down use them.
    std::vector<std::unique_ptr<BucketBase>> buckets;
    // The groups are taken in the same order in which the fixture adds them. The positions checked
    // below therefore run across all three groups, from 0 to 30.
    for (auto rows :
         {BucketKeyTable::BackEndBuckets(), BucketKeyTable::CoreBuckets(), BucketKeyTable::GameBuckets()}) {
        for (const auto& row : rows) {
            order.push_back(row.bucketKey);
            EXPECT_TRUE(bucketKeys.insert(row.bucketKey).second) << row.bucketKey;
            buckets.push_back(BucketKeyTable::CreateBucket(row));
            EXPECT_NO_THROW(buckets.back()->AddKeys(registered)) << row.className;
        }
    }
    ASSERT_EQ(order.size(), 31u);
    EXPECT_EQ(order.front(), "BUCKET_CROSS_PROMOTION");
    EXPECT_EQ(order[3], "BUCKET_DEFAULT");
    EXPECT_EQ(order[18], "BUCKET_PALETTE");
    EXPECT_EQ(order[19], "BUCKET_BOOT_STRAP");
    EXPECT_EQ(order.back(), "BUCKET_SUBSCRIPTIONS");
    // Declared constants that no bucket registers, so their values live in the default bucket.
    for (const char* key : {"first_shuffle", "ftue_has_clicked_ranking", "shuffle_coin_cost_index",
                            "coins_earned", "shuffle_introduction", "already_seen", "local_notifications"}) {
        EXPECT_FALSE(registered.contains(key)) << key;
    }
    EXPECT_EQ(registered.at("sessions_played")->GetBucketKey(), "BUCKET_STATS");
    EXPECT_EQ(registered.at("xmas_competition_sessions_since_stats")->GetBucketKey(), "BUCKET_COMPETITION");
    EXPECT_FALSE(BucketKeyTable::Find("BUCKET_ADS")->allowsCloudSave);
    EXPECT_TRUE(BucketKeyTable::Find("BUCKET_STATS")->allowsCloudSave);

    // A second bucket made from a row that is already registered brings the same keys again.
    // AddKeys must throw instead of silently pointing them at another bucket.
    BucketBase twice(*BucketKeyTable::Find("BUCKET_ADS"));
    EXPECT_THROW(twice.AddKeys(registered), std::logic_error);
}

using SaveStoreTest = SaveStoreFixture;

TEST_F(SaveStoreTest, TypedValuesKeepTheirEncodingsAcrossARestart) {
    // Too large for 32 bits, so any narrowing on the way through the record would show.
    constexpr int64_t EPOCH_MS = 1712345678901;
    Store().SetBool("fb_logged_in", "", true);
    Store().SetInt("ftue_completed", "", 2);
    Store().SetLong("stats_install_time", "", EPOCH_MS);
    Store().SetLong("last_offer_time", "", -EPOCH_MS);
    Store().SetInt("highscore", "-1", 4200);
    Store().SetFloat("attr_total_revenue", "", 0.1f);
    Store().SetString("selected_theme", "", "n\u00e9on \"night\"");
    Restart();

    // A bool is stored as the number 1, which is why the integer getter can read it.
    EXPECT_EQ(Store().GetInt("fb_logged_in", "", 0), 1);
    EXPECT_EQ(*Bucket("BUCKET_FACEBOOK").GetValue("fb_logged_in"), JsonValue(1));
    // The stored value is 2 and the default is true, so false can only come from the value: as a
    // bool, 2 does not count as true.
    EXPECT_FALSE(Store().GetBool("ftue_completed", "", true));
    EXPECT_EQ(Store().GetLong("stats_install_time", "", 0), EPOCH_MS);
    // Longs are stored as decimal text, unlike ints, which stay JSON numbers.
    EXPECT_EQ(*Bucket("BUCKET_USE_STATS").GetValue("stats_install_time"), JsonValue("1712345678901"));
    EXPECT_EQ(Store().GetLong("last_offer_time", "", 0), -EPOCH_MS);
    EXPECT_EQ(Store().GetInt("highscore", "-1", 0), 4200);
    EXPECT_TRUE(Bucket("BUCKET_SCORE_BAR").HasKey("highscore-1"));
    EXPECT_EQ(Store().GetFloat("attr_total_revenue", "", 0.f), 0.1f);
    EXPECT_EQ(Store().GetString("selected_theme", "", ""), "n\u00e9on \"night\"");

    // Reads that do not match how the key was written.
    EXPECT_EQ(Store().GetLong("highscore", "-1", 77), 77);
    Store().SetString("stats_session_start_time", "", "soon");
    // Text that is present but not numeric gives 0, not the default. The default is for a value of
    // the wrong kind or an absent key.
    EXPECT_EQ(Store().GetLong("stats_session_start_time", "", 77), 0);
    // The float getter is more lenient: it accepts the text of a long here and the number of an
    // int on the next line.
    EXPECT_EQ(Store().GetFloat("stats_install_time", "", 0.f), static_cast<float>(EPOCH_MS));
    EXPECT_EQ(Store().GetFloat("highscore", "-1", 0.f), 4200.f);
    EXPECT_EQ(Store().GetLong("never_written", "", 5), 5);
}

TEST_F(SaveStoreTest, AbsentKeysFallBackToThePlainStoreUnderTheKeyAlone) {
    WriteRaw([](Engine::KeyValueStore& raw) {
        raw.SetInt("level", 9);
        raw.SetFloat("attr_total_revenue", 2.5f);
        raw.SetString("selected_skin", "gold");
    });
    // The bucket has no "level7", so the plain store is asked for "level" without the sub-key and
    // its 9 wins over the default of 5.
    EXPECT_EQ(Store().GetInt("level", "7", 5), 9);
    EXPECT_EQ(Store().GetFloat("attr_total_revenue", "x", 0.f), 2.5f);
    EXPECT_EQ(Store().GetString("selected_skin", "", "none"), "gold");
    // The plain entry is an int, and the long getter does not convert it, so the default comes
    // back.
    EXPECT_EQ(Store().GetLong("level", "", 3), 3);

    Store().SetInt("level", "7", 1);
    // A bucket entry takes precedence over the plain one: 1 is returned while the plain store
    // still holds 9.
    EXPECT_EQ(Store().GetInt("level", "7", 5), 1);
    // Deleting by key alone also removes the plain entry; by key and sub-key only the bucket's.
    Store().DeleteKey("level", "7");
    EXPECT_EQ(Store().GetInt("level", "7", 5), 9);
    Store().DeleteKey("level");
    // Both copies are gone by now, "level7" from the bucket and "level" from the plain store, so
    // only the default of 5 is left.
    EXPECT_EQ(Store().GetInt("level", "7", 5), 5);
    EXPECT_FALSE(Storage().HasKey("level"));
}

TEST_F(SaveStoreTest, LegacyRecordIsSplitIntoItsBucketsAndDeletedWithTheFirstSave) {
    WriteRaw([](Engine::KeyValueStore& raw) {
        // One flat table holds keys of several buckets. "sessions_played" is also in a bucket
        // record, as 1 there and 4 here, to show which copy wins.
        raw.SetString("saveDataDisk", R"({"highscore-1": 300, "tray_state_2": "[1,2]", "sessions_played": 4,
                                          "unknown_key": "kept", "level_unlocked": 12})");
        raw.SetString("BUCKET_STATS", CompressedRecord(JsonTable{{"sessions_played", 1}}));
    });
    EXPECT_EQ(*Bucket("BUCKET_SCORE_BAR").GetValue("highscore-1"), JsonValue(300));
    EXPECT_TRUE(Bucket("BUCKET_DICE_TRAY").HasKey("tray_state_2"));
    // The legacy value 4 replaces the 1 from the bucket's own record.
    EXPECT_EQ(Store().GetInt("sessions_played", "", 0), 4);
    EXPECT_TRUE(Bucket("BUCKET_DEFAULT").HasKey("unknown_key"));
    EXPECT_EQ(Store().GetInt("level_unlocked", "", 0), 12);

    // Until a save holds its entries, the legacy record is their only copy on disk.
    Restart(false);
    // Splitting the record at load changes memory only. This restart skips the save, so the
    // entries have to be split out of the old record a second time.
    EXPECT_TRUE(Storage().HasKey("saveDataDisk"));
    EXPECT_EQ(Store().GetInt("highscore", "-1", 0), 300);

    // The legacy record goes with the save that stores its entries. Deleting it any earlier would
    // lose them if the game stopped in between.
    Store().SetInt("sessions_played", "", 5);
    Restart();
    EXPECT_FALSE(Storage().HasKey("saveDataDisk"));
    EXPECT_EQ(Store().GetInt("highscore", "-1", 0), 300);
    EXPECT_EQ(Store().GetInt("sessions_played", "", 0), 5);
    EXPECT_EQ(Store().GetString("unknown_key", "", ""), "kept");
}

TEST_F(SaveStoreTest, LegacyRecordThatIsNotATableIsIgnoredAndKeptAsideBeforeItIsDeleted) {
    LogCapture log;
    // Valid JSON but a list, so there are no keys to hand out to buckets.
    WriteRaw([](Engine::KeyValueStore& raw) { raw.SetString("saveDataDisk", "[1, 2]"); });
    EXPECT_TRUE(Bucket("BUCKET_DEFAULT").GetData().Empty());
    EXPECT_TRUE(log.HasWarning("kept as saveDataDisk_unreadable"));
    Restart();
    EXPECT_FALSE(Storage().HasKey("saveDataDisk"));
    EXPECT_EQ(Storage().GetString("saveDataDisk_unreadable"), "[1, 2]");
    // The log still has a single line after the restart, so the second load had nothing left to
    // complain about.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SaveStoreTest, KeysMoveOutOfTheDefaultBucketOnceABuildRegistersThem) {
    // What an older build left: keys it did not register, written to the default bucket.
    WriteRaw([](Engine::KeyValueStore& raw) {
        // Three of these five keys now belong to other buckets: one by its exact name, and two,
        // "maxStars7" and "grid_state-1_0", by a registered name followed by a sub-key. The other
        // two have no bucket of their own and must stay.
        raw.SetString("BUCKET_DEFAULT", CompressedRecord(JsonTable{{"sessions_played", 3},
                                                                   {"maxStars7", 2},
                                                                   {"grid_state-1_0", "board"},
                                                                   {"IDFA_HARD_ANSWERED", 1},
                                                                   {"first_shuffle", 1}}));
    });
    EXPECT_EQ(*Bucket("BUCKET_STATS").GetValue("sessions_played"), JsonValue(3));
    EXPECT_EQ(*Bucket("BUCKET_SCORE_BAR").GetValue("maxStars7"), JsonValue(2));
    EXPECT_TRUE(Bucket("BUCKET_GRID_CREATOR").HasKey("grid_state-1_0"));
    const JsonTable& left = Bucket("BUCKET_DEFAULT").GetData();
    EXPECT_EQ(left.Size(), 2u);
    EXPECT_TRUE(left.Contains("IDFA_HARD_ANSWERED"));
    EXPECT_TRUE(left.Contains("first_shuffle"));

    Restart();
    // The move has to last: if the default bucket were not rewritten as well, the moved keys would
    // come back from its old record.
    EXPECT_EQ(Bucket("BUCKET_DEFAULT").GetData().Size(), 2u);
    EXPECT_EQ(Store().GetInt("sessions_played", "", 0), 3);
    EXPECT_EQ(Store().GetInt("maxStars", "7", 0), 2);
}

TEST_F(SaveStoreTest, AdventureBoardsAreDroppedAtLoadAndNeverMergedBack) {
    // The sub-keys "3" and "3_1" stand for the boards to be dropped. The two that start with a
    // minus sign and the empty one must survive.
    for (const char* key : {"-1_0", "-2_4", "3", "3_1", ""}) {
        Store().SetString("grid_state", key, "board");
    }
    Restart();
    const BucketBase& grid = Bucket("BUCKET_GRID_CREATOR");
    EXPECT_TRUE(grid.HasKey("grid_state-1_0"));
    EXPECT_TRUE(grid.HasKey("grid_state-2_4"));
    EXPECT_TRUE(grid.HasKey("grid_state"));
    EXPECT_FALSE(grid.HasKey("grid_state3"));
    EXPECT_FALSE(grid.HasKey("grid_state3_1"));
    // Dropping entries at load marks the bucket, so the next save removes them from disk too.
    EXPECT_TRUE(grid.NeedsSaveToDisk());

    // The server's board is a key the device does not hold, which a merge would normally add. The
    // second key shows that the rest of the same table is still taken.
    Store().HandleBucketServerData(JsonValue(JsonTable{{"grid_state3", "server"}, {"current_undo", 2}}),
                                   "BUCKET_GRID_CREATOR");
    EXPECT_FALSE(grid.HasKey("grid_state3"));
    EXPECT_EQ(Store().GetInt("current_undo", "", 0), 2);
}

TEST_F(SaveStoreTest, ServerMergeAddsMissingKeysAndRaisesOnlyWhereAHookSaysSo) {
    // Each local value is paired with a server value below: some higher, some lower, and one, the
    // theme, merely different.
    Store().SetInt("highscore", "-1", 100);
    Store().SetInt("highscore", "-2", 900);
    Store().SetInt("maxStars", "1", 1);
    Store().SetInt("maxStars", "9999", 1);
    Store().SetInt("maxStars", "10000", 1);
    Store().SetInt("games_played", "", 5);
    Store().SetInt("level_unlocked", "", 3);
    Store().SetInt("bank_currency_ammount", "0", 50);
    Store().SetString("selected_theme", "", "local");

    std::vector<int> announced;
    const auto handler = DorixSaveManager::HighScoreUpdateDelegate::FromFunction(
        this, [&announced](int score) { announced.push_back(score); });
    DorixSaveManager::HighScoreUpdated.Subscribe(handler);
    Platform::SocialNetwork::Profile social;
    social.loggedIn = true;
    Platform::SocialNetwork::SetProfile(social);
    Platform::SocialNetwork::Init(nullptr, nullptr);
    // Queued main-thread work is run before the merge, so the social login is settled by the time
    // a raised score is to be passed on.
    Engine::MainThreadQueue::Drain();

    // The level count from the back end is capped; an absurd one neither stalls nor overflows.
    const JsonTable scores{{"highscore-1", 250}, {"highscore-2", 800},          {"maxStars1", 3},
                           {"maxStars9999", 3},  {"maxStars10000", 3},          {"games_played", 4},
                           {"level_played", 7},  {"level_unlocked", 2000000000}};
    Store().HandleBucketServerData(JsonValue(scores), "BUCKET_SCORE_BAR");
    Store().HandleBucketServerData(JsonValue(JsonTable{{"level_unlocked", 8}}), "BUCKET_GAME_PLAY");
    Store().HandleBucketServerData(JsonValue(JsonTable{{"selected_theme", "server"}}), "BUCKET_THEME");
    Store().HandleBucketServerData(JsonValue(JsonTable{{"bank_currency_ammount0", 70}}), "BUCKET_BANK");
    // Neither a string nor null is a table, so both must leave the bank as the merge before them
    // set it, at 70.
    Store().HandleBucketServerData(JsonValue("not a record"), "BUCKET_BANK");
    Store().HandleBucketServerData(JsonValue(), "BUCKET_BANK");
    // A raised endless best reaches the social leaderboard only while logged in there.
    EXPECT_EQ(Platform::SocialNetwork::CurrentProfile().me.score, 250);
    Platform::SocialNetwork::LogOut();
    // The best still rises from 250 to 300 on the device and is announced, but after the logout
    // the social profile stays at 250.
    Store().HandleBucketServerData(JsonValue(JsonTable{{"highscore-1", 300}}), "BUCKET_SCORE_BAR");
    EXPECT_EQ(Platform::SocialNetwork::CurrentProfile().me.score, 250);
    Platform::SocialNetwork::Reset();
    // The handler holds a reference to the local vector, so it has to be taken off the static
    // event before this function returns.
    DorixSaveManager::HighScoreUpdated.Unsubscribe(handler);

    EXPECT_EQ(Store().GetInt("highscore", "-1", 0), 300);
    // Two raises of the endless best give two announcements. The lower server score for "-2" and
    // the raised stars give none.
    EXPECT_EQ(announced, (std::vector<int>{250, 300}));
    EXPECT_EQ(Store().GetInt("highscore", "-2", 0), 900);
    EXPECT_EQ(Store().GetInt("maxStars", "1", 0), 3);
    EXPECT_EQ(Store().GetInt("maxStars", "9999", 0), 3);
    EXPECT_EQ(Store().GetInt("maxStars", "10000", 0), 1);
    // The server's 4 is below the local 5, so the counter does not go back.
    EXPECT_EQ(Store().GetInt("games_played", "", 0), 5);
    // A key the device never had arrives in the bucket that received it.
    EXPECT_TRUE(Bucket("BUCKET_SCORE_BAR").HasKey("level_played"));
    // The count merged into the game play bucket raises 3 to 8. The huge one sent to the score
    // bucket does not show through this getter.
    EXPECT_EQ(Store().GetInt("level_unlocked", "", 0), 8);
    EXPECT_EQ(Store().GetString("selected_theme", "", ""), "local");
    EXPECT_EQ(Store().GetInt("bank_currency_ammount", "0", 0), 70);
}

TEST_F(SaveStoreTest, CompetitionTakesTheServerTeamAndDropsLastSeasonsKeys) {
    Store().SetString("xmas_team_id", "", "local");
    Store().SetInt("xmas_acknowledged", "", 0);
    // Set on the bucket itself, so the key lands there whether or not it is registered, as a
    // leftover of an earlier season would.
    Bucket("BUCKET_COMPETITION").SetValue("halloween_team_id", JsonValue("old"));
    Restart();
    EXPECT_FALSE(Bucket("BUCKET_COMPETITION").HasKey("halloween_team_id"));

    // Without all three team keys nothing is taken.
    Store().HandleBucketServerData(JsonValue(JsonTable{{"xmas_team_id", "server"}}), "BUCKET_COMPETITION");
    EXPECT_EQ(Store().GetString("xmas_team_id", "", ""), "local");

    const JsonTable team{{"xmas_competition_id", "c9"},
                         {"xmas_team_id", "server"},
                         {"xmas_team_type", 2},
                         {"xmas_acknowledged", 1}};
    // This call names no bucket. The store has to route the flat table's keys by itself, and with
    // the whole team present the server's values replace the local ones, including a team id the
    // device already had.
    Store().HandleLegacyServerData(team);
    EXPECT_EQ(Store().GetString("xmas_team_id", "", ""), "server");
    EXPECT_EQ(Store().GetString("xmas_competition_id", "", ""), "c9");
    EXPECT_EQ(Store().GetInt("xmas_acknowledged", "", 0), 1);
}

TEST_F(SaveStoreTest, OldOfferCountersMoveToTheUsageStatistics) {
    WriteRaw([](Engine::KeyValueStore& raw) {
        raw.SetString("BUCKET_SPECIAL_OFFER", CompressedRecord(JsonTable{{"session_count", 12},
                                                                         {"install_time", "1600000000123"},
                                                                         {"last_offer_time", "5"}}));
    });
    EXPECT_EQ(Store().GetInt("stats_session_count", "", 0), 12);
    EXPECT_EQ(Store().GetLong("stats_install_time", "", 0), 1600000000123);
    // The old record had no boot counter, so the move must not invent one under the new name.
    EXPECT_FALSE(Store().GetBucketForKey("stats_boot_count")->HasKey("stats_boot_count"));
    const BucketBase& offer = Bucket("BUCKET_SPECIAL_OFFER");
    EXPECT_FALSE(offer.HasKey("session_count"));
    EXPECT_FALSE(offer.HasKey("install_time"));
    // This key belongs to the offer bucket itself, so it stays while the two counters leave.
    EXPECT_TRUE(offer.HasKey("last_offer_time"));
}

TEST_F(SaveStoreTest, OnlyMarkedBucketsAreWrittenAndDeleteAllWritesEmptyRecords) {
    Store().SetInt("sessions_played", "", 1);
    ASSERT_TRUE(Store().Save());
    EXPECT_TRUE(Storage().HasKey("BUCKET_STATS"));
    // A bucket that was never changed gets no record at all, not even an empty one.
    EXPECT_FALSE(Storage().HasKey("BUCKET_FTUE"));
    EXPECT_FALSE(Bucket("BUCKET_STATS").NeedsSaveToDisk());

    // Deleting an absent key neither marks nor unmarks.
    Bucket("BUCKET_FTUE").DeleteKey("ftue_completed");
    EXPECT_FALSE(Bucket("BUCKET_FTUE").NeedsSaveToDisk());
    Store().SetInt("sessions_played", "", 2);
    // The joined name "sessions_played_absent" does not exist. The mark left by the change just
    // above has to survive this delete.
    Store().DeleteKey("sessions_played", "_absent");
    EXPECT_TRUE(Bucket("BUCKET_STATS").NeedsSaveToDisk());

    Store().DeleteAll();
    // The records leave the store at once, before any save. The buckets are still marked, so the
    // save inside Restart then writes records with empty tables.
    EXPECT_FALSE(Storage().HasKey("BUCKET_STATS"));
    Restart();
    JsonTable table{{"stale", 1}};
    EXPECT_EQ(BucketBase::ReadRecordText(Storage().GetString("BUCKET_STATS"), table),
              BucketBase::RecordState::Read);
    EXPECT_TRUE(table.Empty());
    // The default of -1 tells an absent key apart from a stored 0.
    EXPECT_EQ(Store().GetInt("sessions_played", "", -1), -1);
}

TEST_F(SaveStoreTest, ALargeSaveOfManyBucketsIsWhollyOnDisk) {
    // Large enough that the records are built on two threads; every bucket must still be written,
    // each with its own table, and all in the one commit.
    for (int round = 0; round < 2; ++round) {
        for (int level = 0; level < 3000; ++level) {
            Store().SetInt("highscore", std::to_string(level), level * 7 + round);
            Store().SetBool("questComplete", std::to_string(level), (level + round) % 3 == 0);
        }
        Store().SetInt("sessions_played", "", 10 + round);
        Store().SetString("grid_state", "-1_0", std::string(5000, static_cast<char>('0' + round)));
        // These are copies of the tables, because Restart destroys the buckets they come from.
        std::vector<std::pair<std::string, JsonTable>> before;
        for (const auto& bucket : Store().GetBuckets()) {
            before.emplace_back(bucket->GetBucketKey(), bucket->GetData());
        }
        Restart();
        for (const auto& [key, table] : before) {
            EXPECT_EQ(Bucket(key.c_str()).GetData(), table) << key << " round " << round;
        }
    }
    // The last level of the second round: 2999 * 7 + 1 = 20994.
    EXPECT_EQ(Store().GetInt("highscore", "2999", 0), 2999 * 7 + 1);
}

TEST_F(SaveStoreTest, AFailedSaveKeepsTheChangesMarkedForTheNextOne) {
    Store().SetInt("sessions_played", "", 4);
    // Another connection holds the write lock past the store's busy time-out.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock straight away, without waiting for a first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        EXPECT_FALSE(Store().Save());
        EXPECT_TRUE(log.HasError("cannot write \"BUCKET_STATS\""));
        EXPECT_TRUE(log.HasError("The save left out BUCKET_STATS"));
    }
    // Gives the lock back without changing anything, so the save inside Restart can succeed.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The mark may be cleared only after a successful commit. Without it the next save would skip
    // the bucket and the 4 would be lost.
    EXPECT_TRUE(Bucket("BUCKET_STATS").NeedsSaveToDisk());

    Restart();
    EXPECT_EQ(Store().GetInt("sessions_played", "", 0), 4);
}

TEST_F(SaveStoreTest, SavesThatKeepFailingAreReportedOnceUntilOneWorks) {
    // A working save comes first, so the write-ahead log exists and its length can be read below.
    ASSERT_TRUE(Store().Save());
    const auto journal = File().string() + "-wal";
    LogCapture log;
    {
        // The limit is the log's present length. A commit appends to that log, so it has no room
        // and fails.
        DiskFull full(std::filesystem::file_size(journal));
        // A turn's save after another, each failing alike.
        for (int turn = 1; turn <= 3; ++turn) {
            Store().SetInt("sessions_played", "", turn);
            EXPECT_FALSE(Store().Save()) << turn;
        }
    }
    // The store's cause and the save's consequence, once each.
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.HasError("cannot commit in " + File().string()));
    EXPECT_TRUE(log.HasError("The save could not be committed"));
    EXPECT_TRUE(Bucket("BUCKET_STATS").NeedsSaveToDisk());

    // This save stores the 3 from the last failed turn. Its success also ends the run of failures,
    // so the next one is reported afresh and brings the total from two to four lines.
    ASSERT_TRUE(Store().Save());
    {
        DiskFull full(std::filesystem::file_size(journal));
        Store().SetInt("sessions_played", "", 9);
        EXPECT_FALSE(Store().Save());
    }
    EXPECT_EQ(log.Errors().size(), 4u);
    // Restarting without a save discards the 9 in memory, so the read below shows what was last
    // committed, which is 3.
    Restart(false);
    EXPECT_EQ(Store().GetInt("sessions_played", "", 0), 3);
}

} // namespace
