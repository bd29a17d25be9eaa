// The back-end client's hot paths. A 200 KB settings answer: the two decodes that run off the main
// thread, and the adoption that runs on it (the answer handler building the game's settings record
// and storing it); the aim is no frame over 1 ms of main-thread work for it. 1000 queued requests
// against the loopback back end: requests a second and main-thread time per answer. A cache write
// of 2 MB of documents: the snapshot built on the main thread (aim under 1 ms) and the compression
// and write on the worker.

#include "backend/JSON.h"
#include "backend/Player.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/ServerCache.h"
#include "backend/ServerObjectFactory.h"
#include "core/SingletonRegistry.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "settings/DorixGameSettings.h"
#include "tests/support/loopback/LoopbackBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The shipped settings document grown to about 200 KB with entries the record does not map.
JsonTable SettingsDocument() {
    const std::optional<std::string> text = Engine::Resources::LoadText("Configs/tarvo_cache");
    const JsonValue cache = text ? JSON::JsonDecode(*text) : JsonValue();
    JsonTable settings = cache.Get("cached_objects").Get("settings").IsTable()
                             ? *cache.Get("cached_objects").Get("settings").AsTable()
                             : JsonTable();
    JsonList extra;
    while (JSON::JsonEncode(settings).value_or("").size() + JSON::JsonEncode(extra).value_or("").size() <
           200000) {
        extra.Push(
            JsonTable{{"name", "entry"}, {"weight", 0.25}, {"values", JsonList{1, 2, 3, 4, 5, 6, 7, 8}}});
    }
    settings.Set("padding_entries", std::move(extra));
    return settings;
}

JsonTable SettingsResources() {
    return JsonTable{{"hits", JsonTable()},
                     {"order", JsonList()},
                     {"helper_objects", JsonTable{{"settings", SettingsDocument()}}}};
}

std::string SettingsAnswer() {
    return TestSupport::LoopbackBackend::Success(SettingsResources(), std::nullopt);
}

void RegisterGameTypes() {
    Tarvo::ServerObjectFactory::RegisterType<DorixServerObjects::DorixGameSettings>("game");
}

void BM_SettingsAnswerDecodeOffMainThread(benchmark::State& state) {
    const std::string body = SettingsAnswer();
    for (auto _ : state) {
        const JsonValue outer = JSON::JsonDecode(body);
        const JsonValue inner = JSON::JsonDecode(outer.Get("response").AsString());
        benchmark::DoNotOptimize(inner);
    }
    state.counters["answer_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_SettingsAnswerDecodeOffMainThread)->Unit(benchmark::kMillisecond);

void BM_SettingsAnswerAdoptOnMainThread(benchmark::State& state) {
    RegisterGameTypes();
    const JsonTable resources = SettingsResources();
    auto cache = std::make_shared<Tarvo::ServerCache>(nullptr);
    for (auto _ : state) {
        auto handler = std::make_shared<Tarvo::ResponseObjectHandler>(resources, cache.get());
        benchmark::DoNotOptimize(handler->GetHelperObject("settings"));
        // A new answer replaces the record only when newer: start each round from an empty cache.
        cache->RemoveObject("settings");
    }
}
BENCHMARK(BM_SettingsAnswerAdoptOnMainThread)->Unit(benchmark::kMillisecond);

// The fill of the game's settings record from the 200 KB document alone, as the settings manager
// adopts it: the built-in values first, then every key the document carries.
void BM_SettingsRecordFillOnMainThread(benchmark::State& state) {
    const JsonTable document = SettingsDocument();
    for (auto _ : state) {
        auto record = std::make_shared<DorixServerObjects::DorixGameSettings>();
        record->ParseResponse(document, true);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_SettingsRecordFillOnMainThread)->Unit(benchmark::kMillisecond);

struct World {
    fs::path dir;
    World() {
        char pattern[] = "/tmp/dorix-bench-XXXXXX";
        dir = mkdtemp(pattern);
        Engine::Application::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::Paths::SetPersistentDataPath(dir);
        Engine::KeyValueStore::OpenCurrent(dir);
        Engine::CredentialStore::OpenCurrent(dir);
    }
    ~World() {
        Engine::Application::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::KeyValueStore::CloseCurrent();
        Engine::CredentialStore::CloseCurrent();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

void BM_ThousandRequestsAgainstTheLoopbackBackEnd(benchmark::State& state) {
    TestSupport::LoopbackBackend backend;
    backend.Start();
    backend.SetDocuments("games-settings", JsonTable{{"hits", JsonTable()}, {"order", JsonList()}});
    setenv("DORIX_TARVO_URL_LIVE", backend.BaseUrl().c_str(), 1);
    double mainSeconds = 0, wallSeconds = 0;
    std::int64_t answers = 0;
    for (auto _ : state) {
        World world;
        Tarvo::Server* server = Tarvo::Server::Instance();
        int done = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            auto request = std::make_shared<Tarvo::Request>();
            request->endpoint = "games-settings";
            request->onlyUseCache = false;
            request->requestData.args.Set("n", i);
            server->QueueRequest(
                request, std::nullopt, [&](const JsonTable&) { ++done; }, [&](const auto&) { ++done; },
                nullptr);
        }
        while (done < 1000) {
            const auto frameStart = std::chrono::steady_clock::now();
            Engine::Application::RunFrames(1);
            mainSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        answers += done;
    }
    state.counters["requests_per_s"] = static_cast<double>(answers) / wallSeconds;
    state.counters["main_us_per_answer"] = mainSeconds * 1e6 / static_cast<double>(answers);
    unsetenv("DORIX_TARVO_URL_LIVE");
    backend.Stop();
}
BENCHMARK(BM_ThousandRequestsAgainstTheLoopbackBackEnd)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// About 2 MB of player documents in answers kept on disk.
void FillCache(Tarvo::ServerCache& cache) {
    for (int i = 0; i < 2000; ++i) {
        const std::string id = "p" + std::to_string(i);
        JsonTable player{
            {"object_type", "player"},        {"object_id", id}, {"updated_on", std::int64_t{1}},
            {"email", std::string(900, 'e')}, {"country", "GB"}, {"last_active", std::int64_t{i}}};
        auto handler = std::make_shared<Tarvo::ResponseObjectHandler>(
            JsonTable{{"hits", JsonTable{{id, player}}}, {"order", JsonList{JsonValue(id)}}}, &cache);
        handler->SetWriteToDisk(true);
        cache.AddRequest("answer" + std::to_string(i), handler);
    }
}

void BM_CacheWriteSnapshotOnMainThread(benchmark::State& state) {
    Tarvo::ServerObjectFactory::RegisterType<TarvoObjects::Player>("player");
    auto cache = std::make_shared<Tarvo::ServerCache>(nullptr);
    FillCache(*cache);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string snapshot = cache->BuildSnapshot();
        bytes = snapshot.size();
        benchmark::DoNotOptimize(snapshot.data());
    }
    state.counters["snapshot_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CacheWriteSnapshotOnMainThread)->Unit(benchmark::kMillisecond);

void BM_CacheWriteCompressAndWriteOnWorker(benchmark::State& state) {
    Tarvo::ServerObjectFactory::RegisterType<TarvoObjects::Player>("player");
    auto cache = std::make_shared<Tarvo::ServerCache>(nullptr);
    FillCache(*cache);
    const std::string snapshot = cache->BuildSnapshot();
    char pattern[] = "/tmp/dorix-bench-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->ProcessFileCacheWrite(dir, snapshot));
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
BENCHMARK(BM_CacheWriteCompressAndWriteOnWorker)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
