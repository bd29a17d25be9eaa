#include "core/BucketBase.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engine/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "gameplay/GameplayScreen.h"
#include "shell/PopupYesNo.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/PlayBot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sqlite3.h>
#include <string>

namespace {

using GameplayTest::PlayBot;
using GameplayTest::PlayFixture;
using SaveKeyPlacement = PlayFixture;

// Key text (or stem) -> the bucket the table puts it in: its row's, or the default bucket for what no
// created bucket registers.
std::map<std::string, std::string> OwnersFromTable() {
    std::map<std::string, std::string> owners;
    for (std::span<const BucketKeyTable::Row> rows :
         {BucketKeyTable::BackEndBuckets(), BucketKeyTable::CoreBuckets(), BucketKeyTable::GameBuckets()}) {
        for (const BucketKeyTable::Row& row : rows) {
            for (const char* key : row.keys) {
                owners.emplace(key, row.bucketKey);
            }
        }
    }
    for (const BucketKeyTable::Row& row : BucketKeyTable::UnusedBuckets()) {
        for (const char* key : row.keys) {
            owners.emplace(key, BucketKeyTable::BUCKET_DEFAULT);
        }
    }
    for (const char* key : BucketKeyTable::UnregisteredKeys()) {
        owners.emplace(key, BucketKeyTable::BUCKET_DEFAULT);
    }
    return owners;
}

// A stored key is its table key plus any sub-key: the longest table key it starts with names it.
std::string OwnerOf(const std::map<std::string, std::string>& owners, const std::string& storedKey) {
    std::string owner;
    size_t longest = 0;
    for (const auto& [key, bucket] : owners) {
        if (key.size() > longest && storedKey.starts_with(key)) {
            longest = key.size();
            owner = bucket;
        }
    }
    return owner;
}

// What the key-value store's file holds, key -> text (the bucket records are texts), read apart from
// the game's own connection.
std::map<std::string, std::string> RowsOnDisk(const std::filesystem::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &statement, nullptr), SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        rows.emplace(key != nullptr ? key : "", value != nullptr ? value : "");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

TEST_F(SaveKeyPlacement, EveryKeyAScriptedGameWritesIsInTheBucketTheTableNames) {
    // A game to its end, a second one begun, a restart into it, a few more turns and a full save.
    PlayBot bot(20240612);
    for (int turn = 0; turn < 400 && m_noMovesLeft == 0 && bot.PlayRandomDrop(Grid(), Tray()); ++turn) {
    }
    ASSERT_FALSE(bot.Hung());
    RunUntilIdle();
    ASSERT_EQ(m_noMovesLeft, 1) << "the game did not end";
    Screen().OnGameOverRetryPressed();
    m_game.RunFrames(3);
    for (int turn = 0; turn < 4; ++turn) {
        ASSERT_TRUE(bot.PlayRandomDrop(Grid(), Tray()));
    }
    // The saved game is taken up again.
    Restart();
    Engine::GameObject* question = Screen().GetGameObject()->GetRoot()->FindChild("PopupYesNo");
    ASSERT_NE(question, nullptr);
    question->GetComponent<PopupYesNo>()->PressedYes();
    m_game.RunFrames(30);
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(bot.PlayRandomDrop(Grid(), Tray()));
    }
    RunUntilIdle();
    Core::Utils::SaveDataManager::Instance()->Save(true);

    const std::map<std::string, std::string> owners = OwnersFromTable();
    std::vector<std::string> plainKeys(BucketKeyTable::PlainKeys().begin(),
                                       BucketKeyTable::PlainKeys().end());
    int bucketKeysSeen = 0;
    for (const auto& [key, text] : RowsOnDisk(m_game.DataDir() / Engine::KeyValueStore::FILE_NAME)) {
        const BucketKeyTable::Row* row = BucketKeyTable::Find(key);
        if (row == nullptr) {
            EXPECT_NE(std::find(plainKeys.begin(), plainKeys.end(), key), plainKeys.end())
                << "the plain store key \"" << key << "\" is in no group of the key table";
            continue;
        }
        JsonTable table;
        ASSERT_EQ(BucketBase::ReadRecordText(text, table), BucketBase::RecordState::Read) << key;
        for (const auto& [stored, value] : table) {
            ++bucketKeysSeen;
            const std::string owner = OwnerOf(owners, stored);
            EXPECT_EQ(owner, row->bucketKey)
                << "\"" << stored << "\" was saved in " << row->bucketKey << "; the key table puts it in "
                << (owner.empty() ? std::string("no bucket") : owner);
        }
    }
    // The game's own writes were among them: the board, the tray, the score and the session counters.
    const auto saved = [](const char* key, const std::string& subKey) {
        return Core::Utils::SaveDataManager::Instance()->GetBucketForKey(key)->HasKey(key + subKey);
    };
    EXPECT_TRUE(saved(SaveKeys::GridCreator::GRID_STATE, "-10"));
    EXPECT_TRUE(saved(SaveKeys::DiceTray::TRAY_STATE, "0-10"));
    EXPECT_TRUE(saved(SaveKeys::ScoreBar::HIGHSCORE, "-1"));
    EXPECT_TRUE(saved(SaveKeys::Stats::SESSIONS_PLAYED, ""));
    EXPECT_GT(bucketKeysSeen, 50);
}

} // namespace
