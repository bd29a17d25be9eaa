/*
 * Runs the save manager against a loopback back end and checks what is sent, what comes back and
 * what stays on the device. The fixture brings up the client and then the save store; a test
 * typically creates a player, sets the transfer switch, writes values through SaveDataManager and
 * calls SaveToServer or LoadFromServer. Pump waits for an expected outcome, while RunSeconds
 * leaves time for an unwanted request or a second callback to show. After a restart, Open has to
 * run again before saved values are read.
 */
#include "backend/GameStorageRequests.h"
#include "backend/PlayerHandler.h"
#include "core/BucketKeyTable.h"
#include "core/DorixSaveManager.h"
#include "settings/GameSettingsManager.h"
#include "tests/backend/LedgerFixture.h"
#include "tests/support/loopback/LoopbackGameStorage.h"

#include <algorithm>
#include <atomic>
#include <memory>

using Core::Utils::SaveDataManager;

namespace {

class ServerSaveDataTest : public LedgerFixture {
protected:
    // The client, then the store as the game's class, as the boot makes them.
    void SetUp() override {
        LedgerFixture::SetUp();
        Open();
    }
    void Open() {
        Client();
        Saves().Touch();
    }
    // Changes the live settings object, so the fresh-install test sets the switch again after its
    // restart.
    static void SwitchTransfer(bool on) {
        Tarvo::GameSettingsManager::Instance()->GetGameSettings()->saveDataManagerSettings->sendDataToServer =
            on;
    }
    static DorixSaveManager& Saves() { return *DorixSaveManager::Instance(); }
    TestSupport::LoopbackGameStorage& Storage() {
        return *m_backend.FeatureOf<TestSupport::LoopbackGameStorage>();
    }
    // The prefix covers both the single legacy record (player-game_storage) and the bucket paths
    // (player-game-multi-storage/...), so a count of 0 rules out either kind.
    std::size_t StorageRequests() const {
        const auto requests = m_backend.Requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [](const auto& r) {
            return r.path.starts_with("player-game");
        }));
    }
    // Downloads and waits for the callback; the number of times it ran.
    int Download() {
        int calls = 0;
        Saves().LoadFromServer([&calls] { ++calls; });
        EXPECT_TRUE(Pump([&] { return calls > 0; }));
        // Pump stops at the first call; the extra second lets a repeated callback raise the result
        // to 2.
        RunSeconds(1);
        return calls;
    }
    // Gives the upper limit for one upload pass, since a bucket is sent at most once and
    // device-only buckets are left out.
    static std::size_t CloudBuckets() {
        std::size_t count = 0;
        for (const auto& bucket : Saves().GetStore()->GetBuckets()) {
            count += bucket->GetAllowsCloudSave() ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ServerSaveDataTest, SwitchedOffNothingIsSentAndTheCallerContinuesAtOnce) {
    CreatePlayer();
    SwitchTransfer(false);
    SaveDataManager::SetInt(SaveKeys::ScoreBar::HIGHSCORE, "-1", 40);
    int calls = 0;
    Saves().LoadFromServer([&calls] { ++calls; });
    // Nothing is pumped in between, so the callback must have run inside LoadFromServer itself.
    EXPECT_EQ(calls, 1);
    Saves().SaveToServer();
    Saves().Save(true);
    RunSeconds(2);
    EXPECT_EQ(StorageRequests(), 0u);
    // Still to be sent once the transfer is on.
    EXPECT_TRUE(Saves().GetStore()->GetBucket(BucketKeyTable::BUCKET_SCORE_BAR)->ShouldSaveToCloud());
}

TEST_F(ServerSaveDataTest, BucketCopiesComeBackIntoAFreshInstallOfTheSamePlayer) {
    CreatePlayer();
    SwitchTransfer(true);
    SaveDataManager::SetInt(SaveKeys::ScoreBar::HIGHSCORE, "-1", 120);
    SaveDataManager::SetString(SaveKeys::Theme::SELECTED_THEME, "night");
    SaveDataManager::SetInt(SaveKeys::Ads::ADS_WATCHED, 4); // a bucket that stays on the device
    Saves().SaveToServer();
    // A stored bucket alone would end the wait while others are still queued, so the queue must be
    // empty too before the puts are counted.
    ASSERT_TRUE(Pump([&] { return Storage().BucketPutCount() > 0 && Client()->GetRequestQueue().empty(); }));
    const std::string player = PlayerId();
    EXPECT_TRUE(Storage().Bucket(player, BucketKeyTable::BUCKET_SCORE_BAR).has_value());
    EXPECT_FALSE(Storage().Bucket(player, BucketKeyTable::BUCKET_ADS).has_value());
    // The limit is not an exact count, because the pass may send fewer buckets than are allowed in
    // the cloud.
    EXPECT_LE(static_cast<std::size_t>(Storage().BucketPutCount()), CloudBuckets());
    const int puts = Storage().BucketPutCount();
    Saves().SaveToServer();
    RunSeconds(2);
    EXPECT_EQ(Storage().BucketPutCount(), puts) << "unchanged buckets are not sent again";

    // Read before the restart, because the new install starts in an empty directory and must be
    // handed this identity.
    const std::string creationKey = Client()->AuthDetails().GetAuthCreationKey();
    TestSupport::TempDir fresh;
    RestartIn(fresh.Path());
    Open();
    // With the same player id, the download asks for the buckets stored above rather than those of
    // a new player.
    Client()->AuthDetails().SetAuthPlayerId(player);
    Client()->AuthDetails().SetAuthCreationKey(creationKey);
    SwitchTransfer(true);
    // Shows that the score is absent locally, so the 120 read after the download can have come
    // only from the back end.
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::ScoreBar::HIGHSCORE, "-1", 0), 0);
    EXPECT_EQ(Download(), 1);
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::ScoreBar::HIGHSCORE, "-1", 0), 120);
    EXPECT_EQ(SaveDataManager::GetString(SaveKeys::Theme::SELECTED_THEME, ""), "night");
    // The 4 written earlier was in a device-only bucket, so the new install falls back to the
    // default 0.
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::Ads::ADS_WATCHED, 0), 0);
}

TEST_F(ServerSaveDataTest, TheLegacyRecordMigratesOnceAndTheBackEndKeepsOnlyTheMarker) {
    CreatePlayer();
    SwitchTransfer(true);
    SaveDataManager::SetInt(SaveKeys::ScoreBar::HIGHSCORE, "-1", 100);
    // The legacy key "highscore-1" is the same value as HIGHSCORE with the suffix "-1". The local
    // 100 and the legacy 300 meet in the download, and 300 is kept.
    Storage().SetLegacy(PlayerId(), JsonTable{{"highscore-1", 300},
                                              {"xmas_competition_id", "c1"},
                                              {"xmas_team_id", "t1"},
                                              {"xmas_team_type", "elves"}});
    EXPECT_EQ(Download(), 1);
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::ScoreBar::HIGHSCORE, "-1", 0), 300);
    EXPECT_EQ(SaveDataManager::GetString(SaveKeys::Competition::XMAS_TEAM_ID, ""), "t1");
    // Writing the marker is a request of its own, so it is waited for instead of being taken as
    // done when the download's callback has run.
    ASSERT_TRUE(Pump([&] { return Storage().LegacyPutCount() == 1; }));
    const std::optional<JsonTable> marker = Storage().Legacy(PlayerId());
    ASSERT_TRUE(marker.has_value());
    // The whole table is compared, so a leftover score or team key beside the marker would fail
    // here.
    EXPECT_EQ(*marker, (JsonTable{{TarvoRequests::GameStorage::LECACY_DATA_CLEARED, true}}));

    // The back end no longer holds the 300, so a second download must leave the lower 50 alone and
    // must not write the marker again.
    SaveDataManager::SetInt(SaveKeys::ScoreBar::HIGHSCORE, "-1", 50);
    EXPECT_EQ(Download(), 1);
    EXPECT_EQ(Storage().LegacyPutCount(), 1);
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::ScoreBar::HIGHSCORE, "-1", 0), 50);
}

TEST_F(ServerSaveDataTest, OnlyTheNewestWaitingCallbackRunsOnceEvenWhenFetchesFail) {
    CreatePlayer();
    SwitchTransfer(true);
    // One bucket's fetch fails, the legacy fetch too: both count as answered.
    m_backend.SetScript([](const TestSupport::LoopbackBackend::Received& received)
                            -> std::optional<TestSupport::LoopbackBackend::Reply> {
        // These two paths fail at the HTTP level; the other requests fall through to the back
        // end's normal answer.
        if (received.path == "player-game_storage" ||
            received.path == std::string("player-game-multi-storage/") + BucketKeyTable::BUCKET_THEME) {
            return TestSupport::LoopbackBackend::Reply{500, std::string("{}")};
        }
        return std::nullopt;
    });
    int first = 0;
    int second = 0;
    Saves().LoadFromServer([&first] { ++first; });
    // Replaces the first callback while its load is still waiting, so first stays at 0 and second
    // ends at 1.
    Saves().LoadFromServer([&second] { ++second; });
    ASSERT_TRUE(Pump([&] { return second > 0 && Client()->GetRequestQueue().empty(); }));
    // The callback has already run once here; a late call of either one would still change the
    // counts.
    RunSeconds(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ServerSaveDataTest, AFailedUploadIsSentAgainWithTheNextSave) {
    CreatePlayer();
    SwitchTransfer(true);
    // Shared with the back end's thread, which may still answer after the test's body.
    auto failing = std::make_shared<std::atomic<bool>>(true);
    m_backend.SetScript([failing](const TestSupport::LoopbackBackend::Received& received)
                            -> std::optional<TestSupport::LoopbackBackend::Reply> {
        if (*failing && received.method == "PUT" && received.path.starts_with("player-game-multi-storage/")) {
            // The HTTP status is 200 and the failure sits in the envelope, so the client has to
            // read the body to notice that the upload failed.
            return TestSupport::LoopbackBackend::Reply{
                200, TestSupport::LoopbackBackend::Envelope(500, "storage down", JsonTable(), std::nullopt)};
        }
        return std::nullopt;
    });
    SaveDataManager::SetInt(SaveKeys::ScoreBar::HIGHSCORE, "-1", 77);
    Saves().SaveToServer();
    ASSERT_TRUE(Pump([&] { return Client()->GetRequestQueue().empty(); }));
    RunSeconds(1);
    EXPECT_FALSE(Storage().Bucket(PlayerId(), BucketKeyTable::BUCKET_SCORE_BAR).has_value());
    *failing = false;
    // No value is written between the two calls, so the bucket goes out again only if the failed
    // upload left it marked as unsent.
    Saves().SaveToServer();
    ASSERT_TRUE(
        Pump([&] { return Storage().Bucket(PlayerId(), BucketKeyTable::BUCKET_SCORE_BAR).has_value(); }));
}

// The per-version counters start again when the client reports a new version, and only then.
TEST_F(ServerSaveDataTest, ANewVersionResetsThePerVersionCounters) {
    // The total of 9 is the control: it must outlive the version change that clears the three
    // counters below.
    SaveDataManager::SetInt(SaveKeys::Stats::SESSIONS_PLAYED, 9);
    SaveDataManager::SetInt(SaveKeys::Stats::SESSIONS_PLAYED_THIS_VERSION, 5);
    SaveDataManager::SetInt(SaveKeys::UseStats::STATS_BOOT_COUNT_THIS_VERSION, 3);
    SaveDataManager::SetInt(SaveKeys::UseStats::STATS_SESSION_COUNT_THIS_VERSION, 2);
    Saves().Save(false);
    Restart();
    Open();
    // The version is unchanged in this first restart, so 5 and 3 must survive it.
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::Stats::SESSIONS_PLAYED_THIS_VERSION, -1), 5);
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::UseStats::STATS_BOOT_COUNT_THIS_VERSION, -1), 3);

    // Stores a different version as the last one seen, so that the next start takes its own
    // version as new.
    Client()->AuthDetails().SetAuthGameEditionVersion("1.0.0.1");
    Client()->AuthDetails().SaveToPlayerPreferences();
    Restart();
    Open();
    ASSERT_TRUE(Client()->IsNewVersion());
    // The default of -1 tells a counter reset to 0 from one that is simply missing.
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::Stats::SESSIONS_PLAYED_THIS_VERSION, -1), 0);
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::UseStats::STATS_BOOT_COUNT_THIS_VERSION, -1), 0);
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::UseStats::STATS_SESSION_COUNT_THIS_VERSION, -1), 0);
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::Stats::SESSIONS_PLAYED, -1), 9);
}

} // namespace
