// The ledger of coin changes: 1000 changes recorded, each stored before it is reported. No player
// exists, so no batch is ever composed and every change is a send decision that ends the merge
// candidate: each is a new mutation, its record and the next index in one commit. Only the
// recording is measured. Every write is durable (SQLite WAL, synchronous=FULL), so the disk's flush
// dominates the wall time; the CPU time is the ledger's own cost.

#include "backend/MutationHistoryManager.h"
#include "backend/Server.h"
#include "core/SingletonRegistry.h"
#include "engine/Application.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh data folder with the client and the ledger, and nothing recorded.
class World {
public:
    World() : m_dir(fs::temp_directory_path() / ("ledger_bench_" + std::to_string(getpid()))) {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        unsetenv(Tarvo::ServerEndpoints::ENV_LIVE);
        Engine::Application::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::Paths::SetPersistentDataPath(m_dir);
        Engine::KeyValueStore::OpenCurrent(m_dir);
        Engine::CredentialStore::OpenCurrent(m_dir);
        Tarvo::Server::Instance()->Touch();
        Tarvo::MutationHistoryManager::Instance()->Touch();
    }
    ~World() {
        Engine::Application::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::KeyValueStore::CloseCurrent();
        Engine::CredentialStore::CloseCurrent();
        Engine::Paths::Reset();
        fs::remove_all(m_dir);
    }

private:
    fs::path m_dir;
};

void BM_ThousandCoinGains(benchmark::State& state) {
    std::unique_ptr<World> world;
    for (auto _ : state) {
        state.PauseTiming();
        world.reset();
        world = std::make_unique<World>();
        Tarvo::MutationHistoryManager& ledger = *Tarvo::MutationHistoryManager::Instance();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(ledger.DoBankTransaction("coin", 5, "score"));
        }
    }
}
BENCHMARK(BM_ThousandCoinGains)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ThousandCoinSpends(benchmark::State& state) {
    std::unique_ptr<World> world;
    for (auto _ : state) {
        state.PauseTiming();
        world.reset();
        world = std::make_unique<World>();
        Tarvo::MutationHistoryManager& ledger = *Tarvo::MutationHistoryManager::Instance();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(ledger.DoBankTransaction("coin", -5, "undo"));
        }
    }
}
BENCHMARK(BM_ThousandCoinSpends)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
