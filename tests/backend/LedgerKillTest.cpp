#include "backend/MutationHistoryManager.h"
#include "backend/PlayerHandler.h"
#include "backend/Server.h"
#include "core/SingletonRegistry.h"
#include "engine/Application.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "tests/support/TempDir.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackPartialOnlineData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The game side runs in a child process started from this test program (the disabled test below),
// so that it can be killed with SIGKILL while the test keeps the back end.

namespace {

constexpr const char* ENV_DIR = "DORIX_LEDGER_KILL_DIR";
constexpr const char* ENV_FD = "DORIX_LEDGER_KILL_FD";
constexpr const char* ENV_MODE = "DORIX_LEDGER_KILL_MODE";
constexpr const char* ENV_ROUND = "DORIX_LEDGER_KILL_ROUND";
constexpr std::int32_t BURST_DONE = INT32_MIN;

void Report(int fd, std::int32_t value) {
    if (write(fd, &value, sizeof value) != sizeof value) {
        _exit(3);
    }
}

void PumpFrame() {
    Engine::Application::RunFrames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The changes of one round: a few gains and spends, different each round.
std::vector<std::int32_t> Burst(int round) {
    std::vector<std::int32_t> amounts;
    for (int i = 0; i < round % 4 + 2; ++i) {
        const std::int32_t amount = (round * 7 + i * 13) % 11 - 3;
        if (amount != 0) {
            amounts.push_back(amount);
        }
    }
    return amounts;
}

pid_t StartChild(const std::filesystem::path& dir, const std::string& url, const char* mode, int round,
                 int writeFd) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    setenv(ENV_DIR, dir.c_str(), 1);
    setenv(ENV_FD, std::to_string(writeFd).c_str(), 1);
    setenv(ENV_MODE, mode, 1);
    setenv(ENV_ROUND, std::to_string(round).c_str(), 1);
    setenv(Tarvo::ServerEndpoints::ENV_LIVE, url.c_str(), 1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    execl("/proc/self/exe", "ledger-kill-child", "--gtest_filter=DISABLED_LedgerKillChild.Run",
          "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    _exit(127);
}

// Reads reported changes until the burst is over (or the pipe closes); false when the pipe closed.
bool ReadBurst(int fd, std::int64_t& sum) {
    while (true) {
        std::int32_t value = 0;
        if (read(fd, &value, sizeof value) != sizeof value) {
            return false;
        }
        if (value == BURST_DONE) {
            return true;
        }
        sum += value;
    }
}

TEST(DISABLED_LedgerKillChild, Run) {
    const char* dir = std::getenv(ENV_DIR);
    ASSERT_NE(dir, nullptr);
    const int fd = std::atoi(std::getenv(ENV_FD));
    const std::string mode = std::getenv(ENV_MODE);
    const int round = std::atoi(std::getenv(ENV_ROUND));
    Engine::Application::ResetForTests();
    Core::Utils::SingletonRegistry::ResetAll();
    Engine::Paths::SetPersistentDataPath(dir);
    Engine::KeyValueStore::OpenCurrent(dir);
    Engine::CredentialStore::OpenCurrent(dir);
    Tarvo::Server::Instance()->Touch();
    PlayerHandler::Instance()->Touch();
    while (!PlayerHandler::HasAuthPlayer()) {
        PumpFrame();
    }
    Tarvo::MutationHistoryManager& ledger = *Tarvo::MutationHistoryManager::Instance();
    if (mode == "record") {
        for (std::int32_t amount : Burst(round)) {
            if (ledger.DoBankTransaction("coin", amount, "round " + std::to_string(round))) {
                Report(fd, amount);
            }
        }
        Report(fd, BURST_DONE);
        while (true) {
            PumpFrame();
        }
    }
    // Drain: until the back end has confirmed everything.
    while (!ledger.GetPendingMutations().empty()) {
        PumpFrame();
    }
    Report(fd, BURST_DONE);
    _exit(0);
}

TEST(LedgerKill, KillingTheGameBetweenRecordingAndAcknowledgementNeverLosesOrDoublesACoin) {
    TestSupport::LoopbackBackend backend;
    ASSERT_GT(backend.Start(), 0);
    auto* accounts = backend.FeatureOf<TestSupport::LoopbackPartialOnlineData>();
    TestSupport::TempDir dir;
    std::int64_t reported = 0;
    auto run = [&](const char* mode, int round, bool kill) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = StartChild(dir.Path(), backend.BaseUrl(), mode, round, fds[1]);
        ASSERT_GT(pid, 0);
        close(fds[1]);
        const bool burstRead = ReadBurst(fds[0], reported);
        if (kill) {
            // Anywhere from before the batch leaves to after its answer arrives.
            std::this_thread::sleep_for(std::chrono::microseconds((round * 7919) % 45000));
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Changes reported before the child died count too.
        ReadBurst(fds[0], reported);
        close(fds[0]);
        ASSERT_TRUE(burstRead) << mode << " round " << round << " status " << status;
        if (kill) {
            ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
    };
    // The player first, so that every round is the same player.
    run("drain", 0, false);
    // Some answers are held back, so that kills land after the back end applied a batch.
    accounts->SetAnswerDelayMs(15);
    for (int round = 1; round <= 30; ++round) {
        run("record", round, true);
        if (HasFatalFailure()) {
            return;
        }
    }
    accounts->SetAnswerDelayMs(0);
    run("drain", 31, false);

    const std::vector<TestSupport::LoopbackBackend::Received> requests = backend.Requests();
    const auto player = std::find_if(requests.begin(), requests.end(),
                                     [](const auto& r) { return r.path == "partial-online-data"; });
    ASSERT_NE(player, requests.end());
    EXPECT_NE(reported, 0);
    EXPECT_EQ(accounts->Bank(player->authPlayerId, "coin"), reported);
    EXPECT_EQ(backend.PlayerCount(), 1u);
}

} // namespace
