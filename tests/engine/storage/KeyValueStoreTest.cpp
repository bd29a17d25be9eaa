/*
 * Exercises KeyValueStore, a typed key-value store kept in an SQLite file. Most tests write
 * through one store and read through a second one opened on the same file, so that what is checked
 * comes from disk and not from memory. Others end the process in mid-work, lock the database from
 * a second connection, fill the disk or plant a file that is no usable database. Failures are
 * judged by three things together: the return value, the value still readable afterwards, and the
 * number of errors logged.
 */
#include "engine/storage/KeyValueStore.h"
#include "engine/Time.h"
#include "engine/storage/Paths.h"
#include "tests/support/DiskFull.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Engine::KeyValueStore;

// Gives a test its own temporary folder, and with it a database file that no other test touches.
// Stores are opened by the tests themselves, since when a store is opened and closed is often the
// point.
class KeyValueStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return m_dir.Path() / KeyValueStore::FILE_NAME; }

    // Runs body in a child that opens the store, then kills itself with SIGKILL the moment body
    // returns: nothing after the call (destructors, exit handlers) gets a chance to flush.
    template <typename Body>
    void RunAndKill(Body body) {
        // The store is opened after the fork, in the child, because an SQLite connection must not
        // be carried across a fork.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            KeyValueStore store(File());
            body(store);
            raise(SIGKILL);
            // Reached only if the signal did not end the process. It leaves without returning into
            // the test runner, which the child holds a copy of, and the parent then sees an exit
            // instead of a signal.
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child that crashed or exited would prove nothing about the kill, so the cause of death
        // must be SIGKILL itself.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    }

    TestSupport::TempDir m_dir;
};

// Binary mode leaves the bytes untouched; a file that cannot be opened gives an empty string.
std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compares floats by their bits, because == calls 0 and -0 equal and a NaN unequal even to itself.
uint32_t Bits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

TEST_F(KeyValueStoreTest, EveryKindRoundTripsAcrossARestart) {
    // Both ends of the 32-bit range are included; the strings further down look like numbers on
    // purpose, so any conversion on the way, such as "007" to 7, would be seen.
    const std::vector<int32_t> ints = {0, 1, -1, INT32_MIN, INT32_MAX, 1000000007};
    const std::vector<float> floats = {0.f,
                                       -0.f,
                                       0.1f,
                                       -3.75f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    const std::vector<std::string> strings = {"",
                                              "plain",
                                              "1767225600123", // a 13-digit time stamp must stay text
                                              "007",
                                              "3.0",
                                              std::string("nul\0inside", 10),
                                              "ünïcödé ✓ 日本",
                                              std::string(100000, 'x')};
    {
        KeyValueStore store(File());
        ASSERT_TRUE(store.IsPersistent());
        for (size_t i = 0; i < ints.size(); ++i) {
            ASSERT_TRUE(store.SetInt("i" + std::to_string(i), ints[i]));
        }
        for (size_t i = 0; i < floats.size(); ++i) {
            ASSERT_TRUE(store.SetFloat("f" + std::to_string(i), floats[i]));
        }
        for (size_t i = 0; i < strings.size(); ++i) {
            ASSERT_TRUE(store.SetString("s" + std::to_string(i), strings[i]));
        }
    }
    // The second pass shows that opening, reading and closing the store changed nothing.
    for (int pass = 0; pass < 2; ++pass) {
        KeyValueStore store(File());
        for (size_t i = 0; i < ints.size(); ++i) {
            // The defaults given here are not among the stored values, so a missing key cannot
            // pass as a correct read.
            EXPECT_EQ(store.GetInt("i" + std::to_string(i), 42), ints[i]) << i;
        }
        for (size_t i = 0; i < floats.size(); ++i) {
            EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i), 42.f)), Bits(floats[i])) << i;
        }
        for (size_t i = 0; i < strings.size(); ++i) {
            EXPECT_EQ(store.GetString("s" + std::to_string(i), "default"), strings[i]) << i;
        }
        // 6 integers, 9 floats and 8 strings make 23 keys: none overwrote another.
        EXPECT_EQ(store.KeyCount(), ints.size() + floats.size() + strings.size());
    }

    // The file is in WAL mode (a property kept in the file itself).
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    // The text of the column belongs to the statement, so it is compared before this line; and
    // sqlite3_close refuses to close a connection that still has open statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(KeyValueStoreTest, KindsAreKeptApart) {
    KeyValueStore store(File());
    ASSERT_TRUE(store.SetString("k", "5"));
    // The stored text "5" is not converted: asking for another kind gives the caller's default, as
    // if the key were missing.
    EXPECT_EQ(store.GetInt("k", 7), 7);
    EXPECT_EQ(store.GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("k"), "5");

    ASSERT_TRUE(store.SetInt("k", 5)); // another kind replaces the key
    EXPECT_EQ(store.GetString("k", "none"), "none");
    EXPECT_EQ(store.GetFloat("k", -1.f), -1.f);
    EXPECT_EQ(store.GetInt("k"), 5);

    ASSERT_TRUE(store.SetFloat("k", 5.f));
    EXPECT_EQ(store.GetInt("k", 9), 9);
    // Three writes of three kinds to one name leave one entry, because the kind is not part of the
    // key.
    EXPECT_EQ(store.KeyCount(), 1u);

    // Defaults for a missing key.
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.f);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_FALSE(store.HasKey("missing"));

    KeyValueStore reopened(File());
    EXPECT_EQ(reopened.GetFloat("k"), 5.f);
    EXPECT_EQ(reopened.GetInt("k", 9), 9);
}

TEST_F(KeyValueStoreTest, DeleteAndDeleteAllPersist) {
    {
        KeyValueStore store(File());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "3");
        EXPECT_TRUE(store.DeleteKey("a"));
        // Deleting a key that does not exist counts as success, so callers need not look first.
        EXPECT_TRUE(store.DeleteKey("never-there"));
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_TRUE(store.Save());
    }
    {
        KeyValueStore store(File());
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("b"), 2);
        EXPECT_TRUE(store.DeleteAll());
        EXPECT_EQ(store.KeyCount(), 0u);
        // The store stays usable after DeleteAll, and the reopened file must hold this one key and
        // nothing from before.
        store.SetInt("after", 1);
    }
    KeyValueStore store(File());
    EXPECT_EQ(store.KeyCount(), 1u);
    EXPECT_EQ(store.GetInt("after"), 1);
}

TEST_F(KeyValueStoreTest, KeysWithSqlSyntaxStayPlainKeys) {
    // These would change the meaning of a statement if they were pasted into its text; the last
    // two resemble a parameter and a LIKE pattern. The values carry a quote as well.
    const std::vector<std::string> keys = {"a'); DROP TABLE prefs; --", "\"b\"; DELETE FROM prefs;",
                                           "x' OR '1'='1", "?1", "%_*"};
    {
        KeyValueStore store(File());
        store.SetInt("other", 1);
        for (size_t i = 0; i < keys.size(); ++i) {
            ASSERT_TRUE(store.SetString(keys[i], keys[i] + "'value"));
        }
        // Must remove one entry. Read as SQL, its condition would be true for all rows.
        EXPECT_TRUE(store.DeleteKey("x' OR '1'='1"));
    }
    KeyValueStore store(File());
    // 5 keys plus "other" make 6, less the deleted one leaves 5.
    EXPECT_EQ(store.KeyCount(), keys.size());
    EXPECT_EQ(store.GetInt("other"), 1);
    EXPECT_EQ(store.GetString(keys[0]), keys[0] + "'value");
    EXPECT_EQ(store.GetString(keys[1]), keys[1] + "'value");
    EXPECT_FALSE(store.HasKey("x' OR '1'='1"));
}

TEST_F(KeyValueStoreTest, TransactionCommitsOnceAndRollsBackEverything) {
    {
        KeyValueStore store(File());
        store.SetInt("kept", 1);
        store.SetString("changed", "before");
        {
            // Rollback happens in the destructor, so the inner block decides when the writes are
            // undone. DeleteAll takes part too: its deletions are reversed along with the sets.
            KeyValueStore::Transaction tx(store);
            EXPECT_TRUE(tx.IsOpen());
            store.SetInt("kept", 2);
            store.SetString("changed", "during");
            store.SetFloat("added", 1.5f);
            store.DeleteAll();
            store.SetInt("after-delete-all", 3);
            // DeleteAll emptied the store within the transaction and one key was added after it,
            // hence 1.
            EXPECT_EQ(store.KeyCount(), 1u); // writes are visible to this store at once
        }                                    // no commit: rolled back
        EXPECT_EQ(store.GetInt("kept"), 1);
        EXPECT_EQ(store.GetString("changed"), "before");
        EXPECT_FALSE(store.HasKey("added"));
        EXPECT_FALSE(store.HasKey("after-delete-all"));

        KeyValueStore::Transaction tx(store);
        for (int i = 0; i < 100; ++i) {
            store.SetInt("many" + std::to_string(i), i);
        }
        store.DeleteKey("kept");
        EXPECT_TRUE(tx.Commit());
        EXPECT_FALSE(tx.IsOpen());
        // A finished transaction reports failure on a second commit, so a true result means that
        // this call committed.
        EXPECT_FALSE(tx.Commit());
    }
    KeyValueStore store(File());
    // The 100 "many" keys and "changed"; "kept" was deleted in the committed transaction.
    EXPECT_EQ(store.KeyCount(), 101u);
    EXPECT_EQ(store.GetInt("many99"), 99);
    EXPECT_FALSE(store.HasKey("kept"));
    EXPECT_EQ(store.GetString("changed"), "before");
}

TEST_F(KeyValueStoreTest, NestedTransactions) {
    KeyValueStore store(File());
    {
        KeyValueStore::Transaction outer(store);
        store.SetInt("outer", 1);
        {
            KeyValueStore::Transaction inner(store);
            store.SetInt("rolled-back", 1);
            store.SetInt("outer", 2);
        }
        // The inner rollback returns to the state at its own start, where "outer" was already 1,
        // and not to the state before the outer transaction.
        EXPECT_EQ(store.GetInt("outer"), 1);
        {
            KeyValueStore::Transaction inner(store);
            store.SetInt("inner", 1);
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(outer.Commit());
    }
    {
        // An inner commit folds into the outer one, so the outer rollback takes it too.
        KeyValueStore::Transaction outer(store);
        store.SetInt("outer", 5);
        KeyValueStore::Transaction inner(store);
        store.SetInt("gone", 1);
        EXPECT_TRUE(inner.Commit());
        outer.Rollback();
        EXPECT_FALSE(store.HasKey("gone"));
        // Back to the 1 committed by the first block; the 5 was written in the transaction just
        // rolled back.
        EXPECT_EQ(store.GetInt("outer"), 1);
    }
    {
        // Committing the outer one while an inner one is open rolls the inner one back first.
        LogCapture log;
        KeyValueStore::Transaction outer(store);
        store.SetInt("outer-commit", 1);
        KeyValueStore::Transaction inner(store);
        store.SetInt("unfinished", 1);
        // The outer commit succeeds even so: "outer-commit" is kept and "unfinished" is lost.
        EXPECT_TRUE(outer.Commit());
        EXPECT_FALSE(inner.IsOpen());
        // The inner object learns that it was closed from outside, so neither this call nor its
        // destructor can act on the transaction again.
        EXPECT_FALSE(inner.Commit());
        EXPECT_FALSE(store.HasKey("unfinished"));
        EXPECT_TRUE(log.HasError("the inner one is rolled back"));
    }
    // Repeats the checks through a new store, because the lines above might have been answered
    // from memory.
    KeyValueStore reopened(File());
    EXPECT_EQ(reopened.GetInt("outer"), 1);
    EXPECT_EQ(reopened.GetInt("inner"), 1);
    EXPECT_EQ(reopened.GetInt("outer-commit"), 1);
    EXPECT_FALSE(reopened.HasKey("rolled-back"));
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_FALSE(reopened.HasKey("unfinished"));
}

TEST_F(KeyValueStoreTest, AWriteSurvivesSigkillRightAfterItReturns) {
    for (int round = 0; round < 20; ++round) {
        // Changes with the round, from -50000 to 100461, so a value left by an earlier round
        // cannot pass for the new one.
        const int32_t value = round * 7919 - 50000;
        const std::string text = "round-" + std::to_string(round);
        RunAndKill([&](KeyValueStore& store) {
            store.SetInt("value", value);
            store.SetString("text", text);
            store.SetFloat("round" + std::to_string(round), static_cast<float>(round) + 0.25f);
        });
        KeyValueStore store(File());
        ASSERT_EQ(store.GetInt("value"), value) << round;
        ASSERT_EQ(store.GetString("text"), text) << round;
        // Exact comparison is fine here: small whole numbers plus 0.25 have an exact binary form.
        ASSERT_EQ(store.GetFloat("round" + std::to_string(round)), static_cast<float>(round) + 0.25f);
        // "value" and "text" are overwritten while a new "round" key is added per round: 3 keys
        // after round 0, 22 after round 19.
        ASSERT_EQ(store.KeyCount(), static_cast<size_t>(round) + 3);
    }
}

TEST_F(KeyValueStoreTest, SigkillInsideATransactionKeepsOnlyCommittedWrites) {
    RunAndKill([](KeyValueStore& store) {
        store.SetInt("before", 1);
        KeyValueStore::Transaction committed(store);
        store.SetInt("committed", 1);
        committed.Commit();
        // Still open when the process dies, so its destructor never runs; undoing it falls to the
        // next opening of the file.
        KeyValueStore::Transaction open(store);
        store.SetInt("uncommitted", 1);
        store.DeleteKey("before");
    });
    KeyValueStore store(File());
    // The deletion was part of the open transaction, so the key is back.
    EXPECT_EQ(store.GetInt("before"), 1);
    EXPECT_EQ(store.GetInt("committed"), 1);
    EXPECT_FALSE(store.HasKey("uncommitted"));
}

TEST_F(KeyValueStoreTest, AFailedWriteKeepsTheOldValue) {
    KeyValueStore store(File());
    ASSERT_TRUE(store.SetInt("k", 1));

    // Another connection holds the write lock past the store's busy time-out.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
    // block nobody.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        // Returns after the store has waited out its busy time-out, which makes this test slower
        // than its neighbours.
        EXPECT_FALSE(store.SetString("k", "x"));
        EXPECT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(log.HasError("cannot write \"k\"")) << log.Lines().front();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Both value and kind are the old ones: the failed SetString neither replaced the entry on
    // disk nor left a trace in what the store answers.
    EXPECT_EQ(store.GetInt("k"), 1);
    EXPECT_EQ(store.GetString("k", "none"), "none");
    // The failure is not sticky: as soon as the lock is gone the same store writes again.
    EXPECT_TRUE(store.SetInt("k", 3));
    EXPECT_EQ(KeyValueStore(File()).GetInt("k"), 3);
}

TEST_F(KeyValueStoreTest, AFullDiskIsReportedOnceUntilAWriteWorksAgain) {
    KeyValueStore store(File());
    ASSERT_TRUE(store.SetInt("before", 1));
    // In WAL mode SQLite appends new writes to this file beside the database, so this is the one
    // that must not grow.
    const auto journal = File().string() + "-wal";
    LogCapture log;
    {
        // Given the journal's present size as the limit, so the very next write has no room. The
        // limit ends with the block.
        DiskFull full(std::filesystem::file_size(journal));
        EXPECT_FALSE(store.SetString("lost", std::string(10000, 'x')));
        EXPECT_FALSE(store.SetInt("before", 2));
        KeyValueStore::Transaction tx(store);
        store.SetInt("in-transaction", 1);
        // Here the commit carries the verdict, which is why the result of the SetInt above is not
        // looked at.
        EXPECT_FALSE(tx.Commit());
    }
    // Two single writes and a transaction failed, yet one error was logged, and it names the first
    // key.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.HasError("cannot write \"lost\" in " + File().string())) << log.Errors().front();
    EXPECT_FALSE(store.HasKey("lost"));
    EXPECT_FALSE(store.HasKey("in-transaction"));
    EXPECT_EQ(store.GetInt("before"), 1);

    // Once a write is committed again, the next failure is news.
    ASSERT_TRUE(store.SetInt("before", 3));
    {
        DiskFull full(std::filesystem::file_size(journal));
        EXPECT_FALSE(store.SetInt("before", 4));
    }
    // The capture spans the whole test, so 2 means one error per period of failure.
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(KeyValueStore(File()).GetInt("before"), 3);
}

TEST_F(KeyValueStoreTest, AnUnusableFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The clock stands still for the whole test, so the name of the moved file is known and two
    // files can collide on it.
    Engine::Time::Reset(std::make_shared<Engine::ManualClock>(1767225600123));
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
    };
    // Three ways to be unusable: bytes that are no database, a valid database whose "prefs" table
    // has other columns, and a folder in place of the file.
    const Case cases[] = {
        {"garbage bytes",
         [](const std::filesystem::path& file) {
             std::ofstream(file, std::ios::binary) << std::string(4096, 'Z') << "not a database";
         }},
        {"foreign schema",
         [](const std::filesystem::path& file) {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (name TEXT); INSERT INTO prefs VALUES ('theirs');", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
    };
    for (const Case& c : cases) {
        TestSupport::TempDir dir;
        const auto file = dir.Path() / KeyValueStore::FILE_NAME;
        c.make(file);
        const bool wasFolder = std::filesystem::is_directory(file);
        // Read before the store is opened, because opening moves the file away; a folder has no
        // bytes to compare.
        const std::string before = wasFolder ? "" : Slurp(file);

        {
            LogCapture log;
            KeyValueStore store(file);
            // The replacement is a real file, not the fallback in memory, so the write below must
            // last.
            EXPECT_TRUE(store.IsPersistent()) << c.name;
            EXPECT_EQ(store.KeyCount(), 0u) << c.name;
            EXPECT_TRUE(store.SetInt("fresh", 1)) << c.name;
            // One line saying what happened to the old file.
            ASSERT_EQ(log.Lines().size(), 1u) << c.name;
            EXPECT_TRUE(log.HasError("moved aside to " +
                                     (dir.Path() / "prefs.sqlite.corrupt-1767225600123").string() +
                                     ", starting empty"))
                << c.name << ": " << log.Lines().front();
        }

        const auto aside = dir.Path() / "prefs.sqlite.corrupt-1767225600123";
        ASSERT_TRUE(std::filesystem::exists(aside)) << c.name;
        if (!wasFolder) {
            EXPECT_EQ(Slurp(aside), before) << c.name;
        }
        // Opened once more without the damage: the fresh database is found and not moved aside
        // again.
        EXPECT_EQ(KeyValueStore(file).GetInt("fresh"), 1) << c.name;
    }

    // A second bad file in the same millisecond does not replace the first copy.
    TestSupport::TempDir dir;
    const auto file = dir.Path() / KeyValueStore::FILE_NAME;
    for (int i = 0; i < 2; ++i) {
        std::ofstream(file, std::ios::binary) << "bad " << i << std::string(1024, '!');
        LogCapture log;
        { KeyValueStore store(file); }
        // Clears away the database the store has just created, so the second round starts with a
        // bad file alone under that name.
        std::filesystem::remove(file);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.sqlite.corrupt-1767225600123"));
    // The time stamp is the same for both, so the second copy gets a counter instead of
    // overwriting the first.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.sqlite.corrupt-1767225600123-1"));
    Engine::Time::Reset(std::make_shared<Engine::SystemClock>());
}

TEST_F(KeyValueStoreTest, NoUsableFolderFallsBackToMemory) {
    // A regular file where the folder should be: nothing can be created under it.
    std::ofstream(m_dir.Path() / "blocker") << "x";
    LogCapture log;
    KeyValueStore store(m_dir.Path() / "blocker" / KeyValueStore::FILE_NAME);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(log.HasError("preferences last only this session"));
    // The fallback behaves like a normal store for the rest of the session, transactions included;
    // just the lasting copy is absent, which callers can learn from IsPersistent.
    EXPECT_TRUE(store.SetInt("k", 4));
    EXPECT_EQ(store.GetInt("k"), 4);
    KeyValueStore::Transaction tx(store);
    store.SetInt("k", 5);
    tx.Rollback();
    EXPECT_EQ(store.GetInt("k"), 4);
}

TEST_F(KeyValueStoreTest, CurrentStore) {
    Engine::Paths::SetPersistentDataPath(m_dir.Path() / "default");
    // Whatever store is current from earlier use must go first, or the lazy opening below would
    // not take place.
    KeyValueStore::CloseCurrent();
    EXPECT_FALSE(KeyValueStore::HasCurrent());
    // Opened on the data folder when the application did not open one.
    KeyValueStore::Current().SetInt("lazy", 1);
    EXPECT_EQ(KeyValueStore::Current().FilePath(), m_dir.Path() / "default" / "prefs.sqlite");

    // Takes the folder, while the constructor takes the file itself. It replaces the current
    // store, and "lazy" is absent because it lives in the other file.
    KeyValueStore::OpenCurrent(m_dir.Path());
    EXPECT_EQ(KeyValueStore::Current().FilePath(), File());
    EXPECT_FALSE(KeyValueStore::Current().HasKey("lazy"));
    KeyValueStore::Current().SetInt("k", 2);

    // Hands over ownership of an open store; seeing "lazy" again shows that the first write
    // reached its file before that store was replaced.
    KeyValueStore::SetCurrent(std::make_unique<KeyValueStore>(m_dir.Path() / "default" / "prefs.sqlite"));
    EXPECT_EQ(KeyValueStore::Current().GetInt("lazy"), 1);
    KeyValueStore::CloseCurrent();
    EXPECT_EQ(KeyValueStore(File()).GetInt("k"), 2);
    // The data path is shared by the whole process, so it is restored for the tests that follow.
    Engine::Paths::Reset();
}

} // namespace
