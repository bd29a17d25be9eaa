// The ledger of coin changes: 1000 changes recorded, each stored before it is reported. No player
// exists, so no batch is ever composed and every change is a send decision that ends the merge
// candidate: each is a new mutation, its record and the next index in one commit. Only the
// recording is measured. Every write is durable (SQLite WAL, synchronous=FULL), so the disk's flush
// dominates the wall time; the CPU time is the ledger's own cost.

#include "backend/MutationHistoryManager.h"
#include "backend/Server.h"
#include "bench/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// A fresh data folder with the client and the ledger, and nothing recorded.
class World {
public:
    World() {
        unsetenv(Tarvo::ServerEndpoints::ENV_LIVE);
        Tarvo::Server::Instance()->Touch();
        Tarvo::MutationHistoryManager::Instance()->Touch();
    }

private:
    BenchWorld m_world{"dorix-ledger-bench"};
};

// Each run on a fresh ledger; only the changes are timed.
void ThousandCoinChanges(benchmark::State& state, int amount, const char* reason) {
    std::unique_ptr<World> world;
    for (auto _ : state) {
        state.PauseTiming();
        world.reset();
        world = std::make_unique<World>();
        Tarvo::MutationHistoryManager& ledger = *Tarvo::MutationHistoryManager::Instance();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(ledger.DoBankTransaction("coin", amount, reason));
        }
    }
}

void BM_ThousandCoinGains(benchmark::State& state) {
    ThousandCoinChanges(state, 5, "score");
}
BENCHMARK(BM_ThousandCoinGains)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ThousandCoinSpends(benchmark::State& state) {
    ThousandCoinChanges(state, -5, "undo");
}
BENCHMARK(BM_ThousandCoinSpends)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
