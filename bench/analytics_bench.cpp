// The analytics hot path: SendEvent with both providers registered (a turn sends several events; the
// aim is under 5 us of main-thread time each), and a flush of 30 records, whose batch is made by
// moving the records (beside a batch made by copying them, the peer).

#include "backend/JsonValue.h"
#include "bench/BenchWorld.h"
#include "monetisation/AnalyticsUpload.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/Handler.h"
#include "monetisation/TarvoProvider.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Core::Analytics::Dispatcher;
using Core::Analytics::Handler;

// A private data folder, the stores and a registry with a player id; batches go to a counting sink
// instead of the network.
class World {
public:
    World() {
        Core::Analytics::AnalyticsUpload::SetSender([this](JsonList events) {
            m_records += static_cast<int64_t>(events.Size());
            benchmark::DoNotOptimize(events);
        });
        Handler::Initialize(std::string("bench-player"));
    }
    ~World() { Core::Analytics::AnalyticsUpload::SetSender(nullptr); }

    int64_t Records() const { return m_records; }

private:
    BenchWorld m_world{"dorix-analytics-bench"};
    int64_t m_records = 0;
};

void BM_SendEventWithoutParameters(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        Dispatcher::SendEvent("pause_pressed");
    }
    state.counters["uploaded"] = static_cast<double>(world.Records());
}
BENCHMARK(BM_SendEventWithoutParameters);

// What a shuffle sends: four parameters, one text with characters the value filter replaces.
void BM_SendEventWithFourParameters(benchmark::State& state) {
    World world;
    int i = 0;
    for (auto _ : state) {
        Dispatcher::SendEvent("shuffle_used",
                              {{"count", ++i}, {"cost", 50}, {"method", "coins"}, {"dice", 3}});
    }
    state.counters["uploaded"] = static_cast<double>(world.Records());
}
BENCHMARK(BM_SendEventWithFourParameters);

// The game-over statistics: fourteen parameters.
void BM_SendGameOverStats(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        Dispatcher::SendEvent("dorix_game_over_stats", {{"score", 1234},
                                                        {"dorix_made", 40},
                                                        {"undos_used", 1},
                                                        {"shuffles_used", 2},
                                                        {"bomb_used", false},
                                                        {"bomb_used_method", ""},
                                                        {"level_number", -1},
                                                        {"location", "game_over"},
                                                        {"combos_done", 3},
                                                        {"multiline_done", 4},
                                                        {"clears_done", 1},
                                                        {"coin_amount", 25},
                                                        {"rotates_used", 0},
                                                        {"dice_id", "classic dice"}});
    }
}
BENCHMARK(BM_SendGameOverStats);

// The flush alone: 30 records cached, then the batch handed over. The records move into it.
void BM_FlushThirtyRecords(benchmark::State& state) {
    World world;
    auto& tarvo = static_cast<Core::Analytics::TarvoProvider&>(*Handler::Providers().at(0));
    const JsonTable parameters{{"count", 1}, {"cost", 50}, {"method", "coins"}, {"dice", 3}};
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 29; ++i) {
            tarvo.CacheEvent("shuffle_used", &parameters);
        }
        state.ResumeTiming();
        tarvo.FlushCache();
    }
}
BENCHMARK(BM_FlushThirtyRecords);

// The peer: the same 30 records copied into a batch.
void BM_CopyThirtyRecordsPeer(benchmark::State& state) {
    World world;
    auto& tarvo = static_cast<Core::Analytics::TarvoProvider&>(*Handler::Providers().at(0));
    const JsonTable parameters{{"count", 1}, {"cost", 50}, {"method", "coins"}, {"dice", 3}};
    std::vector<JsonValue> records;
    for (int i = 0; i < 30; ++i) {
        records.push_back(tarvo.CreateEvent("shuffle_used", &parameters));
    }
    for (auto _ : state) {
        JsonList batch;
        batch.Reserve(records.size());
        for (const JsonValue& record : records) {
            batch.Push(record);
        }
        benchmark::DoNotOptimize(batch);
    }
}
BENCHMARK(BM_CopyThirtyRecordsPeer);

} // namespace

BENCHMARK_MAIN();
