/*
 * Forks a child that saves without pause, kills it with SIGKILL at varying moments and checks that
 * the file holds one whole save, no older than the last one acknowledged. The child writes each
 * generation number to a pipe only after Save has returned, so a number the parent reads is a
 * lower bound for what must be on disk. The rounds share one file, so each child carries on from
 * what the previous kill left.
 */
#include "tests/core/SaveBucketTestSupport.h"

#include <array>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every bucket gets the same generation number within one save, so a mixture of two saves shows up
// as buckets that disagree.
constexpr const char* GENERATION = "test_save_generation";
constexpr const char* PAYLOAD = "test_payload";

void AddAllBuckets(Core::Utils::BucketStore& store) {
    store.AddBuckets(BucketKeyTable::BackEndBuckets());
    store.AddBuckets(BucketKeyTable::CoreBuckets());
    store.AddBuckets(BucketKeyTable::GameBuckets());
    store.RegisterKeys();
}

// Saves for ever, every bucket changed each time, and reports each generation once its save has
// returned. Never returns.
[[noreturn]] void SaveUntilKilled(const std::filesystem::path& file, int ackFd) {
    Engine::KeyValueStore storage(file);
    Core::Utils::BucketStore store(storage);
    AddAllBuckets(store);
    store.Load();
    // Continuing from the stored count, or from 0 in a new file, keeps generations rising across
    // rounds, which lets lastSaved be compared from one round to the next.
    int32_t generation = store.GetInt("sessions_played", "", 0);
    while (true) {
        ++generation;
        const std::string payload(4000, static_cast<char>('a' + generation % 26));
        for (const auto& bucket : store.GetBuckets()) {
            bucket->SetValue(GENERATION, JsonValue(generation));
            bucket->SetValue(PAYLOAD, JsonValue(payload + std::to_string(generation)));
        }
        store.SetInt("sessions_played", "", generation);
        if (!store.Save()) {
            // _exit skips the exit handlers and stream flushing that the fork copied from the test
            // process. A normal exit also makes WIFSIGNALED false in the parent, so a failed save
            // fails the round.
            _exit(2);
        }
        if (write(ackFd, &generation, sizeof generation) != sizeof generation) {
            _exit(3);
        }
    }
}

// Reads acknowledgements until count have arrived (or, with count 0, until the pipe closes).
bool ReadAcks(int fd, int count, int32_t& last) {
    // With count 0 the end of the pipe is the expected finish; with a positive count it means the
    // child stopped too early. The caller's last value stays untouched if nothing arrives.
    for (int got = 0; count == 0 || got < count; ++got) {
        int32_t generation = 0;
        const ssize_t n = read(fd, &generation, sizeof generation);
        if (n != sizeof generation) {
            return count == 0;
        }
        last = generation;
    }
    return true;
}

TEST(SaveKill, KillingTheProcessDuringSavesNeverCorruptsOrLosesASavedValue) {
    TestSupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / Engine::KeyValueStore::FILE_NAME;
    int32_t lastSaved = 0;
    for (int round = 0; round < 50; ++round) {
        std::array<int, 2> fds{};
        ASSERT_EQ(pipe(fds.data()), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SaveUntilKilled(file, fds[1]);
        }
        // The parent must drop its own copy of the write end, or the final ReadAcks would never
        // see the pipe close and would block for ever.
        close(fds[1]);
        ASSERT_TRUE(ReadAcks(fds[0], round % 3 + 1, lastSaved)) << "round " << round;
        // Vary where in the next save the kill lands.
        usleep(static_cast<useconds_t>((round * 1931) % 7000));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        // Reaping the child first means that nothing is still writing when the file is opened
        // below.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;
        // Saves acknowledged before the kill count too.
        ReadAcks(fds[0], 0, lastSaved);
        close(fds[0]);

        Engine::KeyValueStore storage(file);
        std::optional<JsonValue> generation;
        for (auto rows : {BucketKeyTable::BackEndBuckets(), BucketKeyTable::CoreBuckets(),
                          BucketKeyTable::GameBuckets()}) {
            for (const auto& row : rows) {
                JsonTable table;
                ASSERT_EQ(BucketBase::ReadRecordText(storage.GetString(row.bucketKey), table),
                          BucketBase::RecordState::Read)
                    << row.bucketKey << " round " << round;
                ASSERT_FALSE(storage.HasKey(std::string(row.bucketKey) + BucketBase::UNREADABLE_SUFFIX));
                // One save is all on disk or not at all.
                if (!generation) {
                    generation = table.Get(GENERATION);
                }
                ASSERT_EQ(table.Get(GENERATION), *generation) << row.bucketKey << " round " << round;
            }
        }
        Core::Utils::BucketStore store(storage);
        AddAllBuckets(store);
        store.Load();
        // The disk may be ahead of lastSaved, because the kill can land after a save took effect
        // but before its acknowledgement was written.
        ASSERT_GE(store.GetInt("sessions_played", "", 0), lastSaved) << "round " << round;
        ASSERT_EQ(JsonValue(store.GetInt("sessions_played", "", 0)), *generation);
    }
    // The rounds wait for 1, 2, 3, 1, 2, 3 and so on new generations, so 50 rounds add up to at
    // least 99.
    EXPECT_GT(lastSaved, 50);
}

} // namespace
