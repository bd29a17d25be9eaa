/*
 * Checks how the client's cache survives on disk: the frame around a snapshot, the rotation
 * between two numbered files, the fallback when the current one is unreadable, a queued request
 * sent after a restart, and a writer killed in the middle of its work. The usual path is that
 * AddAnswer puts a record in the server cache, WriteOutCache writes it to the fixture's folder,
 * Restart drops the client, and the next Client() call loads from disk. Server pointers taken
 * before a Restart must be fetched again after it.
 */
#include "backend/CacheSnapshotCodec.h"
#include "backend/Player.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/ServerCache.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/backend/BackendFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Tarvo::Server;
using Tarvo::ServerCache;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// An answered request with one player record, kept on disk.
void AddAnswer(ServerCache& cache, const std::string& key, const std::string& id, std::int64_t lastActive) {
    // The null country lets a round trip show that a missing value stays missing.
    JsonTable player{{"object_type", "player"},
                     {"object_id", id},
                     {"updated_on", std::int64_t{1}},
                     {"last_active", lastActive},
                     {"country", nullptr}};
    JsonTable resources{{"hits", JsonTable{{id, player}}}, {"order", JsonList{JsonValue(id)}}};
    auto handler = std::make_shared<Tarvo::ResponseObjectHandler>(resources, &cache);
    handler->SetWriteToDisk(true);
    cache.AddRequest(key, handler);
}

} // namespace

class CacheFilesTest : public BackendFixture {
protected:
    // File(1) is the current file and File(2) the one written before it; the number follows the
    // suffix directly, as in tarvo_cache.dat.gz1.
    fs::path File(int n) const { return m_dir.Path() / ("tarvo_cache.dat.gz" + std::to_string(n)); }
};

TEST_F(CacheFilesTest, AFileIsALengthThenGzipThatStandardToolsRead) {
    Server* server = Client();
    AddAnswer(server->GetServerCache(), "answer", "p1", 7);
    server->WriteOutCache(false);
    const std::string bytes = ReadAll(File(1));
    ASSERT_GE(bytes.size(), 4u);
    // The first four bytes are the uncompressed length, lowest byte first: 10 01 00 00 in hex
    // gives 0x110, or 272. The cast to unsigned char keeps bytes from 0x80 up from being
    // sign-extended into the higher bits.
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) {
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]))
             << (8 * i);
    }
    // tail -c +5 starts at the fifth byte, just past the length, so gzip sees an ordinary stream;
    // wc -c then counts the unpacked bytes, which must equal n.
    const std::string command = "tail -c +5 '" + File(1).string() + "' | gzip -dc | wc -c";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_EQ(std::stoul(line), n);
    const std::optional<std::string> snapshot = ServerCache::Unframe(bytes);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(Tarvo::CacheSnapshotCodec::Decode(*snapshot));
    // A frame whose length disagrees with its data, or claims too much, is unreadable.
    std::string wrong = bytes;
    // Raises the lowest length byte, so the frame claims one byte more than the data yields, or
    // 255 fewer if that byte was 0xFF and wraps to 0.
    wrong[0] = static_cast<char>(wrong[0] + 1);
    EXPECT_FALSE(ServerCache::Unframe(wrong));
    std::string huge = bytes;
    // With 0x7F as the highest byte the frame claims at least 0x7F000000 bytes, nearly 2 GiB, and
    // is still positive as a signed 32-bit number.
    huge[3] = 0x7F;
    EXPECT_FALSE(ServerCache::Unframe(huge));
}

TEST_F(CacheFilesTest, AnswersComeBackWithExactNumbersAndTheNextWriteRotates) {
    Server* server = Client();
    // 2^60 + 1 needs more than the 53 bits a double holds exactly, so a number that passed through
    // a double would come back as 2^60 and fail the check.
    const std::int64_t big = (std::int64_t{1} << 60) + 1;
    AddAnswer(server->GetServerCache(), "answer", "p1", big);
    server->WriteOutCache(false);
    ASSERT_TRUE(fs::exists(File(1)));
    const std::string first = ReadAll(File(1));
    // Nothing changed in between, yet this write still moves the first file to place 2, byte for
    // byte.
    server->WriteOutCache(false);
    EXPECT_EQ(ReadAll(File(2)), first);
    Restart();
    server = Client();
    auto handler = server->GetServerCache().GetRequest("answer");
    ASSERT_TRUE(handler);
    auto player = handler->GetHit<TarvoObjects::Player>("p1");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->lastActive, big);
    EXPECT_FALSE(player->country);
    EXPECT_TRUE(handler->ShouldWriteToDisk());
}

TEST_F(CacheFilesTest, ABrokenCurrentFileFallsBackToThePreviousOne) {
    // After the two writes file 1 holds both answers and file 2 only the first, so finding "old"
    // without "new" shows that the snapshot came from file 2.
    Server* server = Client();
    AddAnswer(server->GetServerCache(), "old", "p1", 1);
    server->WriteOutCache(false);
    AddAnswer(server->GetServerCache(), "new", "p2", 2);
    server->WriteOutCache(false);
    std::ofstream(File(1), std::ios::trunc).close(); // a write that failed at once
    Restart();
    server = Client();
    EXPECT_TRUE(server->GetServerCache().GetRequest("old"));
    EXPECT_FALSE(server->GetServerCache().GetRequest("new"));
    EXPECT_EQ(server->GetServerCache().FileToLoad(), 2);
}

TEST_F(CacheFilesTest, FileToLoadPicksTheSecondFileOnceAndIsReset) {
    Server* server = Client();
    AddAnswer(server->GetServerCache(), "old", "p1", 1);
    server->WriteOutCache(false);
    AddAnswer(server->GetServerCache(), "new", "p2", 2);
    server->WriteOutCache(false);
    server->GetServerCache().RemoveObject("p2");
    // File 1 is intact here, so "new" is absent after the restart because of this setting and not
    // because of a fallback. Loading puts the value back to -1, so the choice holds for one start.
    Engine::KeyValueStore::Current().SetInt(ServerCache::FILE_TO_LOAD, 2);
    Restart();
    server = Client();
    EXPECT_FALSE(server->GetServerCache().GetRequest("new"));
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(ServerCache::FILE_TO_LOAD), -1);
}

TEST_F(CacheFilesTest, ARetryFromDiskRequestStillQueuedIsSentAtTheNextStart) {
    // The back end takes the request but closes the connection unanswered, which leaves the
    // request in the client's queue when the cache is written.
    m_backend.SetScript([](const TestSupport::LoopbackBackend::Received&) {
        TestSupport::LoopbackBackend::Reply reply;
        reply.closeWithoutAnswer = true;
        return std::optional<TestSupport::LoopbackBackend::Reply>(reply);
    });
    Server* server = Client();
    auto request = MakeRequest("POST", "analytics_events", JsonTable{{"batch", 1}});
    request->retryRequestFromDisk = true;
    server->QueueRequest(request, std::nullopt, nullptr, nullptr, nullptr);
    ASSERT_TRUE(Pump([&] { return m_backend.RequestCount() == 1; }));
    server->WriteOutCache(false);
    Restart();
    m_backend.SetScript(nullptr);
    // Without clearing the record, the count of 1 awaited below would already hold from the first
    // client.
    m_backend.ClearRequests();
    // Nothing is queued by hand after the restart, so the request that arrives must come from the
    // file.
    Client();
    ASSERT_TRUE(Pump([&] { return m_backend.RequestCount() == 1; }));
    EXPECT_EQ(m_backend.Requests()[0].path, "analytics_events");
    EXPECT_EQ(m_backend.Requests()[0].args.Get("batch").AsInt(), 1);
}

TEST_F(CacheFilesTest, AVersionChangeKeepsOnlyTheKeptTypesAndStartsFromTheBakedCache) {
    Server* server = Client();
    ServerCache& cache = server->GetServerCache();
    AddAnswer(cache, "answer", "p1", 1);
    cache.WriteOutSerializeCache(false);
    // The first list names the object types to keep: with "player" the record p1 stays while the
    // answer goes, and with "bank" p1 goes too.
    cache.CleanAndLoadCache({"player"}, {});
    EXPECT_TRUE(cache.HasObject("p1"));
    EXPECT_FALSE(cache.GetRequest("answer"));
    cache.CleanAndLoadCache({"bank"}, {});
    EXPECT_FALSE(cache.HasObject("p1"));
}

// Writes go to a temporary file, are synced, and only then replace the current file, which moves
// to the second place: a process killed at any moment leaves a file that loads and holds at least
// what the last completed write held.
TEST_F(CacheFilesTest, KillingTheWriterNeverLeavesAnUnreadableCacheNorLosesACompletedWrite) {
    Client(); // the first start stores the version, so later starts read the files as they are
    std::mt19937 random(1234);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        // The child reports its finished writes through this pipe. Bytes already in it stay
        // readable after the child is killed.
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            // The loop has no way out but _exit or the kill, so the child does not go on into the
            // parent's test and teardown.
            ServerCache writer(nullptr);
            for (int k = 0;; ++k) {
                JsonTable requests;
                JsonTable answer{{"creation_time", std::int64_t{k}},
                                 {"order", JsonList{}},
                                 {"hit_ids", JsonList{}},
                                 {"helper_object_ids", JsonList{}}};
                // The key carries k, so a loaded file shows which write it came from.
                requests.Set("answer_" + std::to_string(k), answer);
                // Padding makes each write take a while, so kills land inside writes.
                requests.Set("padding",
                             std::string(200000 + (k % 7) * 10000, static_cast<char>('a' + k % 26)));
                JsonTable snapshot{
                    {"cacheObjects", JsonTable()}, {"cacheRequests", requests}, {"localCache", JsonTable()}};
                const std::string bytes = *Tarvo::CacheSnapshotCodec::Encode(JsonValue(snapshot));
                if (writer.ProcessFileCacheWrite(m_dir.Path(), bytes)) {
                    // Sent only after the write reported success, so a number in the pipe stands
                    // for a finished write. An int is small enough for a pipe to take it whole,
                    // never half.
                    const int done = k;
                    if (write(pipeFds[1], &done, sizeof done) != sizeof done) {
                        _exit(1);
                    }
                }
            }
        }
        // The parent must close its own write end, or the read loop below would block on the empty
        // pipe instead of reaching its end.
        close(pipeFds[1]);
        std::uniform_int_distribution<int> wait(1, 40);
        usleep(static_cast<useconds_t>(wait(random) * 1000));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing writes to the folder while the client loads
        // from it.
        waitpid(child, &status, 0);
        // -1 means the child was killed before it reported a write; the round then checks only
        // that the client starts.
        int lastDone = -1, value = 0;
        while (read(pipeFds[0], &value, sizeof value) == sizeof value) {
            lastDone = value;
        }
        close(pipeFds[0]);
        Restart();
        Server* server = Client();
        if (lastDone >= 0) {
            bool found = false;
            // The kill can land after a write has replaced the file but before its number reached
            // the pipe. With lastDone = 5, a file holding answer_5 or answer_6 is therefore right.
            for (int k = lastDone; k <= lastDone + 1; ++k) {
                found =
                    found || server->GetServerCache().GetRequest("answer_" + std::to_string(k)) != nullptr;
            }
            EXPECT_TRUE(found) << "last completed write " << lastDone;
        }
    }
}
