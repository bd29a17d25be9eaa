// The save store with every bucket holding a played-in save of about 200 KB of table JSON: a save
// with every bucket marked (records built, one transaction committed), a save of the board's bucket
// alone (what every turn does) beside a durable commit of one small record, the records alone
// without storage (against zlib as the peer compressor), and the creation of the store (every bucket
// loaded and its hooks run). The frame budget is 16.7 ms; the aim is under 5% of it for the save and
// for the creation, and for the turn's save under 0.1 ms beside the commit.

#include "core/BucketKeyTable.h"
#include "core/BucketStore.h"
#include "core/Compression.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"

#include "backend/JSON.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace {

using Core::Utils::BucketStore;

void AddAllBuckets(BucketStore& store) {
    store.AddBuckets(BucketKeyTable::BackEndBuckets());
    store.AddBuckets(BucketKeyTable::CoreBuckets());
    store.AddBuckets(BucketKeyTable::GameBuckets());
    store.RegisterKeys();
}

// A board or tray as the features store it: a JSON text of dice faces.
std::string Board(std::mt19937& random, int cells) {
    std::string text = "[";
    for (int i = 0; i < cells; ++i) {
        if (i > 0) {
            text += ',';
        }
        text += static_cast<char>('0' + random() % 7);
    }
    text += ']';
    return text;
}

// What a long-played save holds: scores and stars for a thousand levels, endless and expert
// boards with their undo stacks, tray states, quest progress, theme ownership, analytics
// timestamps and the usual counters.
void FillRealisticSave(BucketStore& store) {
    std::mt19937 random(42);
    for (int level = 0; level < 1600; ++level) {
        const std::string id = std::to_string(level);
        store.SetInt("highscore", id, static_cast<int32_t>(random() % 50000));
        store.SetInt("maxStars", id, static_cast<int32_t>(random() % 4));
    }
    store.SetInt("level_unlocked", "", 1600);
    store.SetInt("highscore", "-1", 182340);
    store.SetInt("highscore", "-2", 99120);
    for (int slot = 0; slot < 8; ++slot) {
        const std::string id = "-1_" + std::to_string(slot);
        store.SetString("grid_state", id, Board(random, 400));
        store.SetString("current_undo", id, Board(random, 400));
    }
    for (int tray = 0; tray < 40; ++tray) {
        store.SetString("tray_state_", std::to_string(tray), Board(random, 12));
        store.SetString("tray_saved_", std::to_string(tray), Board(random, 12));
    }
    for (int quest = 0; quest < 600; ++quest) {
        const std::string id = std::to_string(quest);
        store.SetBool("questComplete", id, random() % 2 == 0);
        store.SetBool("questActive", id, random() % 3 == 0);
        store.SetInt("subQuestStep", id, static_cast<int32_t>(random() % 10));
        store.SetFloat("objectiveAccumulation", id, static_cast<float>(random() % 1000) / 7.f);
    }
    std::string themes = "{";
    for (int skin = 0; skin < 300; ++skin) {
        if (skin > 0) {
            themes += ", ";
        }
        themes.append("\"skin_").append(std::to_string(skin)).append("\": {\"owned\": ");
        themes.append(random() % 2 ? "true" : "false").append(", \"seen\": 1, \"unlocked_on\": ");
        themes.append(std::to_string(1700000000000 + random())).append("}");
    }
    store.SetString("theme_save_data", "", themes + "}");
    std::string stamps = "[";
    for (int i = 0; i < 1500; ++i) {
        if (i > 0) {
            stamps += ',';
        }
        stamps += std::to_string(1700000000000 + static_cast<int64_t>(random()));
    }
    store.SetString("analytics_UA_events_timeStamps", "", stamps + "]");
    for (const char* key :
         {"stats_install_time", "stats_session_start_time", "stats_session_finished_time_stamp",
          "fb_last_info_stamp", "last_offer_time", "repeat_cooldown_last_shown_time"}) {
        store.SetLong(key, "", 1712345678901);
    }
    for (int i = 0; i < 200; ++i) {
        store.SetInt("VIDEO_REWARD_KEY_", std::to_string(i), static_cast<int32_t>(random() % 5));
        store.SetInt("agreed_", std::to_string(i % 20), 1);
    }
    store.SetInt("sessions_played", "", 812);
    store.SetInt("games_played", "", 3310);
}

// One gzip member from zlib at the given level: the peer of the record writer's compressor.
std::string GZipAtLevel(std::string_view bytes, int level) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

size_t TableBytes(const BucketStore& store) {
    size_t bytes = 0;
    for (const auto& bucket : store.GetBuckets()) {
        bytes += JSON::JsonEncode(JsonValue(bucket->GetData()))->size();
    }
    return bytes;
}

class SaveBench : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        m_folder = Engine::Paths::TemporaryCachePath() / ("save_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        m_storage = std::make_unique<Engine::KeyValueStore>(m_folder / Engine::KeyValueStore::FILE_NAME);
        m_store = std::make_unique<BucketStore>(*m_storage);
        AddAllBuckets(*m_store);
        m_store->Load();
        FillRealisticSave(*m_store);
        m_store->Save();
    }
    void TearDown(benchmark::State&) override {
        m_store.reset();
        m_storage.reset();
        std::filesystem::remove_all(m_folder);
    }

protected:
    void MarkEveryBucket(int round) {
        for (const auto& bucket : m_store->GetBuckets()) {
            bucket->SetValue("bench_round", JsonValue(round));
        }
    }

    std::filesystem::path m_folder;
    std::unique_ptr<Engine::KeyValueStore> m_storage;
    std::unique_ptr<BucketStore> m_store;
};

BENCHMARK_DEFINE_F(SaveBench, SaveEveryBucketMarked)(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MarkEveryBucket(++round);
        state.ResumeTiming();
        benchmark::DoNotOptimize(m_store->Save());
    }
    state.counters["table_bytes"] = static_cast<double>(TableBytes(*m_store));
}

// The common save: the board's bucket after a turn.
BENCHMARK_DEFINE_F(SaveBench, SaveBoardBucketMarked)(benchmark::State& state) {
    BucketBase* board = m_store->GetBucket(BucketKeyTable::BUCKET_GRID_CREATOR);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board->SetValue("bench_round", JsonValue(++round));
        state.ResumeTiming();
        benchmark::DoNotOptimize(m_store->Save());
    }
    state.counters["record_bytes"] = static_cast<double>(board->BuildRecordText()->size());
}

// What a save cannot go below: one small record committed durably in a transaction.
BENCHMARK_DEFINE_F(SaveBench, CommitOneSmallRecord)(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        Engine::KeyValueStore::Transaction transaction(*m_storage);
        m_storage->SetString("bench_small_record", std::to_string(++round));
        benchmark::DoNotOptimize(transaction.Commit());
        benchmark::DoNotOptimize(m_storage->Save());
    }
}

BENCHMARK_DEFINE_F(SaveBench, BuildBoardRecord)(benchmark::State& state) {
    const BucketBase* board = m_store->GetBucket(BucketKeyTable::BUCKET_GRID_CREATOR);
    for (auto _ : state) {
        benchmark::DoNotOptimize(board->BuildRecordText());
    }
    state.counters["table_bytes"] = static_cast<double>(JSON::JsonEncode(board->GetData())->size());
}

BENCHMARK_DEFINE_F(SaveBench, BuildEveryRecord)(benchmark::State& state) {
    size_t recordBytes = 0;
    for (auto _ : state) {
        recordBytes = 0;
        for (const auto& bucket : m_store->GetBuckets()) {
            recordBytes += bucket->BuildRecordText()->size();
        }
        benchmark::DoNotOptimize(recordBytes);
    }
    state.counters["record_bytes"] = static_cast<double>(recordBytes);
}

// The same records the way they were first built: zlib at its fastest level, and the record as a
// table that the writer encodes again.
BENCHMARK_DEFINE_F(SaveBench, BuildEveryRecordWithZlib)(benchmark::State& state) {
    size_t recordBytes = 0;
    for (auto _ : state) {
        recordBytes = 0;
        for (const auto& bucket : m_store->GetBuckets()) {
            const std::string json = *JSON::JsonEncode(JsonValue(bucket->GetData()));
            JsonTable record;
            record.Set(BucketBase::KEY_VERSION, "1.11.0.5042");
            record.Set(BucketBase::KEY_COMPRESSED, true);
            record.Set(BucketBase::KEY_DATA, Compression::ToBase64(GZipAtLevel(json, Z_BEST_SPEED)));
            recordBytes += JSON::JsonEncode(JsonValue(std::move(record)))->size();
        }
        benchmark::DoNotOptimize(recordBytes);
    }
    state.counters["record_bytes"] = static_cast<double>(recordBytes);
}

// The table texts alone, without compression.
BENCHMARK_DEFINE_F(SaveBench, EncodeEveryTable)(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(TableBytes(*m_store));
    }
}

BENCHMARK_DEFINE_F(SaveBench, CreateStoreAndLoadEveryBucket)(benchmark::State& state) {
    for (auto _ : state) {
        BucketStore store(*m_storage);
        AddAllBuckets(store);
        store.Load();
        benchmark::DoNotOptimize(store.GetBuckets().size());
    }
}

BENCHMARK_REGISTER_F(SaveBench, SaveEveryBucketMarked)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(SaveBench, SaveBoardBucketMarked)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(SaveBench, CommitOneSmallRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(SaveBench, BuildBoardRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(SaveBench, BuildEveryRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(SaveBench, BuildEveryRecordWithZlib)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(SaveBench, EncodeEveryTable)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(SaveBench, CreateStoreAndLoadEveryBucket)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
