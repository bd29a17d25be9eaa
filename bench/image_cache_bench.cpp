// The remote image cache's main-thread cost per delivered picture: a memory hit (answered inside the
// request), and fifty 128 x 128 pictures asked for at once with their copies on disk (read at most
// five a frame, decoded on the main thread), counted from the requests to the last delivery, frames
// included. The frame budget is 16.7 ms, of which a frame's five disk reads take a part.

#include "core/SingletonRegistry.h"
#include "core/WebImage.h"
#include "engine/Application.h"
#include "engine/TestWorld.h"
#include "engine/render/ImageFile.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Paths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Core::Utils::WebImage;

constexpr int PICTURES = 50;

struct CacheFolder {
    CacheFolder() {
        path = std::filesystem::temp_directory_path() / ("dorix-image-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        Engine::Paths::SetTemporaryCachePath(path);
    }
    ~CacheFolder() {
        Engine::Paths::Reset();
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;
};

std::string Url(int i) {
    return "https://images.example/bench/" + std::to_string(i) + ".png";
}

void PutOnDisk() {
    Engine::PixelBuffer pixels(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            pixels.Set(x, y,
                       Engine::Color{static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2), 90, 255});
        }
    }
    const std::string png = *Engine::ImageFile::EncodePNG(pixels);
    for (int i = 0; i < PICTURES; ++i) {
        Engine::AtomicFile::WriteFileAtomically(WebImage::CacheFileOf(WebImage::GetHashCodeInt64(Url(i))),
                                                png);
    }
}

void BM_MemoryHit(benchmark::State& state) {
    CacheFolder folder;
    Engine::TestWorld world;
    Core::Utils::SingletonRegistry::ResetAll();
    WebImage::ResetForTests();
    PutOnDisk();
    std::shared_ptr<Engine::Sprite> kept;
    WebImage::Request(
        Url(0), [&kept](const WebImage::ServerImage& image) { kept = image.texture; }, nullptr, nullptr);
    world.RunFrames(3);
    int delivered = 0;
    for (auto _ : state) {
        WebImage::Request(
            Url(0), [&delivered](const WebImage::ServerImage&) { ++delivered; }, nullptr, nullptr);
    }
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(state.iterations());
    WebImage::ResetForTests();
    Core::Utils::SingletonRegistry::ResetAll();
}
BENCHMARK(BM_MemoryHit);

void BM_FiftyFromDisk(benchmark::State& state) {
    CacheFolder folder;
    Engine::TestWorld world;
    PutOnDisk();
    for (auto _ : state) {
        state.PauseTiming();
        Core::Utils::SingletonRegistry::ResetAll();
        WebImage::ResetForTests();
        state.ResumeTiming();
        int delivered = 0;
        std::vector<std::shared_ptr<Engine::Sprite>> kept;
        for (int i = 0; i < PICTURES; ++i) {
            WebImage::Request(
                Url(i),
                [&](const WebImage::ServerImage& image) {
                    ++delivered;
                    kept.push_back(image.texture);
                },
                nullptr, nullptr);
        }
        while (delivered < PICTURES) {
            world.RunFrames(1);
        }
    }
    state.SetItemsProcessed(state.iterations() * PICTURES);
    WebImage::ResetForTests();
    Core::Utils::SingletonRegistry::ResetAll();
}
BENCHMARK(BM_FiftyFromDisk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
