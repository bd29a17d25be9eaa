#include "backend/JSON.h"
#include "backend/TarvoEvents.h"
#include "core/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "monetisation/AnalyticLocalStorage.h"
#include "monetisation/Dispatcher.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Online.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackAnalytics.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackGameSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Core::Analytics::AnalyticLocalStorage;
using Core::Analytics::Dispatcher;
using TestSupport::LoopbackAnalytics;
using TestSupport::LoopbackBackend;

constexpr const char* EVENT = "page_probe";

class AnalyticsPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::StartLiveBackend(m_backend));
        m_port = m_backend.Port();
        // A settings document newer than the one baked into the game, so each fetch is an update.
        m_backend.FeatureOf<TestSupport::LoopbackGameSettings>()->Set("adsIconOn", true);
    }
    void TearDown() override { TestSupport::StopOnline(m_game, m_backend); }
    std::filesystem::path Page(int n) const {
        return m_game.DataDir() / ("cached_analytics_" + std::to_string(n));
    }
    // Probe number -> how many different uploads carried it. A request sent again from the cache file
    // after a restart is the same request (same arguments), which the back end takes once.
    std::map<int, int> ProbesReceived() const {
        std::set<std::string> uploads;
        std::map<int, int> probes;
        for (const LoopbackAnalytics::Upload& upload :
             m_backend.FeatureOf<LoopbackAnalytics>()->EventBatches()) {
            if (!uploads.insert(JSON::JsonEncode(upload.args).value_or("")).second) {
                continue;
            }
            const JsonList* events = upload.args.Get("events").AsList();
            for (const JsonValue& record : events != nullptr ? *events : JsonList()) {
                const JsonTable& table = *record.AsTable();
                if (table.Get("event_type").AsString() == EVENT) {
                    ++probes[table.Get("parameters").AsTable()->Get("i").AsInt()];
                }
            }
        }
        return probes;
    }
    // A first run with the back end unreachable: the probes land in pages, one per flush.
    void OfflineRunWithPages(int pages, int perPage) {
        m_backend.Stop();
        m_game.Boot();
        int next = 0;
        for (int page = 0; page < pages; ++page) {
            for (int i = 0; i < perPage; ++i) {
                Dispatcher::SendEvent(EVENT, "i", JsonValue(next++));
            }
            m_game.Pause();
            m_game.Resume();
        }
        ASSERT_FALSE(TestSupport::IsSignedIn());
        m_game.Shutdown();
        ASSERT_EQ(m_backend.Start(m_port), m_port);
    }

    LoopbackBackend m_backend;
    TestSupport::GameHarness m_game;
    int m_port = 0;
};

TEST_F(AnalyticsPagesTest, PagesWaitForAPlayerAndAreThenSentOnceEachAndDeleted) {
    OfflineRunWithPages(3, 10);
    m_game.Boot();
    const int stored = Engine::KeyValueStore::Current().GetInt(AnalyticLocalStorage::PREFS_KEY, 0);
    ASSERT_GE(stored, 3);
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(std::filesystem::exists(Page(n)));
    }
    // A settings update before the player exists sends nothing and keeps the pages.
    Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    EXPECT_TRUE(std::filesystem::exists(Page(0)));

    ASSERT_TRUE(TestSupport::RunUntil(m_game, [this] { return ProbesReceived().size() == 30; }));
    TestSupport::RunUntil(
        m_game, [] { return false; }, 0.5);
    for (const auto& [probe, count] : ProbesReceived()) {
        EXPECT_EQ(count, 1) << "probe " << probe;
    }
    for (int n = 0; n < stored; ++n) {
        EXPECT_FALSE(std::filesystem::exists(Page(n)));
    }
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(AnalyticLocalStorage::PREFS_KEY, -1), 0);
}

TEST_F(AnalyticsPagesTest, ADamagedPageIsMovedAsideAndTheOthersStillGo) {
    m_game.Boot();
    ASSERT_TRUE(TestSupport::WaitUntilOnline(m_game));
    ASSERT_TRUE(::Utils::FileUtils::WriteTextFile(Page(0).string(), "{\"not\":\"a list\"}"));
    ASSERT_TRUE(::Utils::FileUtils::WriteTextFile(
        Page(1).string(), R"([{"event_type":"page_probe","parameters":{"i":7},"order":0}])"));
    Engine::KeyValueStore::Current().SetInt(AnalyticLocalStorage::PREFS_KEY, 2);
    Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    EXPECT_FALSE(std::filesystem::exists(Page(0)));
    EXPECT_TRUE(std::filesystem::exists(Page(0).string() + AnalyticLocalStorage::DAMAGED_SUFFIX));
    EXPECT_FALSE(std::filesystem::exists(Page(1)));
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [this] { return ProbesReceived().count(7) == 1; }));
}

TEST_F(AnalyticsPagesTest, APageWhoseUploadIsAlreadyInTheCacheFileIsNotSentTwice) {
    m_game.Boot();
    ASSERT_TRUE(TestSupport::WaitUntilOnline(m_game));
    // Uploads get no answer for now, so the batch stays queued.
    m_backend.SetScript(
        [](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
            if (received.path != "analytics_events") {
                return std::nullopt;
            }
            LoopbackBackend::Reply reply;
            reply.closeWithoutAnswer = true;
            return reply;
        });
    const std::string page = R"([{"event_type":"page_probe","parameters":{"i":3},"order":0}])";
    ASSERT_TRUE(::Utils::FileUtils::WriteTextFile(Page(0).string(), page));
    Engine::KeyValueStore::Current().SetInt(AnalyticLocalStorage::PREFS_KEY, 1);
    Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    ASSERT_FALSE(std::filesystem::exists(Page(0)));
    // As if the process had stopped after the cache file was written and before the page went.
    ASSERT_TRUE(::Utils::FileUtils::WriteTextFile(Page(0).string(), page));
    m_game.Shutdown();

    m_backend.SetScript(nullptr);
    m_game.Boot();
    EXPECT_FALSE(std::filesystem::exists(Page(0)));
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [this] { return ProbesReceived().count(3) == 1; }));
    Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    TestSupport::RunUntil(
        m_game, [] { return false; }, 0.5);
    EXPECT_EQ(ProbesReceived()[3], 1);
}

// The game as its own process, killed at a different moment of its start each time: before the
// player exists, while pages are read, between an upload's storing and its page's deletion, while
// the upload is in flight. No probe is lost and none arrives in two different uploads.
TEST_F(AnalyticsPagesTest, KilledTwentyTimesDuringItsStartTheGameLosesAndDoublesNoEvent) {
    OfflineRunWithPages(6, 5);
    const std::string data = m_game.DataDir().string();
    for (int run = 0; run <= 20; ++run) {
        const char* argv[] = {DORIX_BINARY, "--headless", "--data-dir", data.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, DORIX_BINARY, &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        if (run < 20) {
            // Spread over the start: 40 ms to about 1.2 s.
            std::this_thread::sleep_for(std::chrono::milliseconds(40 + run * run * 3));
        } else {
            // The last run lives until everything has arrived. The bound only stops a run that
            // never delivers; a loaded machine (or the sanitizer build) can need well over 30 s.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
            while (ProbesReceived().size() < 30 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    const std::map<int, int> probes = ProbesReceived();
    EXPECT_EQ(probes.size(), 30u);
    for (const auto& [probe, count] : probes) {
        EXPECT_EQ(count, 1) << "probe " << probe;
    }
}

} // namespace
