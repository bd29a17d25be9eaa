// The game-over picture of the board as the gameplay screen takes it (UI::SnapShot on the board's
// rectangle), in the frame in which a bot's endless game runs out of moves: headless without an offscreen
// renderer (the play benchmark's case, 1080 x 1920) and in a real window (SDL's offscreen driver when
// there is no display). Both draw the UI again into memory, since neither has a picture to read.
// Each iteration is one picture; first_us is the run's first one, which follows the picture the
// game itself took at the end of that frame.

#include "bench/BenchGame.h"
#include "core/SingletonRegistry.h"
#include "engagement/SnapShot.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/GridCreator.h"
#include "gameplay/LevelManager.h"
#include "shell/AudioManagerTemplate.h"
#include "shell/DorixBootstrap.h"
#include "shell/DorixScreenManager.h"
#include "shell/ShellTemplates.h"
#include "tests/support/PlayBot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* SCENE = "SnapshotBench";
constexpr uint32_t SEED = 20240611;
constexpr int SETTLE_FRAMES = 40;
// Enough for one bot game on the endless board to end, with its game-over panel shown.
constexpr int MAX_FRAMES = 200000;

class World : public BenchGame {
public:
    World() : BenchGame("dorix-snapshot-bench", SCENE, SEED) {}
};

// Boots, opens the endless game and lets the bot play until no move is left, then ends that frame:
// the screen is as the gameplay screen captures it (at the end of that frame). The board's
// rectangle, or null when the game never got there.
const Engine::RectTransform* PlayToNoMovesLeft() {
    Engine::SceneManager::LoadScene(SCENE);
    Engine::Application::RunFrames(3);
    LevelManager::SetFTUECompeleted();
    LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
    Engine::Application::RunFrames(SETTLE_FRAMES);
    GameplayTest::PlayBot bot(SEED);
    for (int frame = 0; frame < MAX_FRAMES; ++frame) {
        GameplayScreen* screen = GameplayScreen::GetCurrent();
        if (screen == nullptr || screen->GetGrid() == nullptr || screen->GetTray() == nullptr) {
            return nullptr;
        }
        if (bot.Step(*screen->GetGrid(), *screen->GetTray()) && bot.Hung()) {
            return nullptr;
        }
        Engine::Application::Frame();
        if (bot.NoMovesLeft() > 0) {
            return Engine::RectTransform::Of(screen->GetGrid()->GetGameObject());
        }
    }
    return nullptr;
}

double Micros(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void TakePictures(benchmark::State& state, const Engine::RectTransform* board) {
    double first = -1.0;
    int width = 0;
    int height = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        UI::SnapShot::TakeCanvasSnapshot(board, [&](Engine::PixelBuffer picture) {
            width = picture.Width();
            height = picture.Height();
            benchmark::DoNotOptimize(picture.Data());
        });
        if (first < 0.0) {
            first = Micros(std::chrono::steady_clock::now() - start);
        }
    }
    if (width == 0 || height == 0) {
        state.SkipWithError("the picture is empty");
        return;
    }
    state.counters["first_us"] = first;
    state.counters["picture_w"] = width;
    state.counters["picture_h"] = height;
    state.counters["screen_w"] = Engine::Screen::Width();
    state.counters["screen_h"] = Engine::Screen::Height();
}

void BM_GameOverSnapshotHeadless(benchmark::State& state) {
    World world;
    const Engine::RectTransform* board = PlayToNoMovesLeft();
    if (board == nullptr) {
        state.SkipWithError("the game did not end");
        return;
    }
    TakePictures(state, board);
}

void BM_GameOverSnapshotWindowed(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    World world;
    Engine::Application::Options options;
    options.manualClock = true;
    if (!Engine::Application::OpenWindow(options)) {
        state.SkipWithError("the window did not open");
        return;
    }
    const Engine::RectTransform* board = PlayToNoMovesLeft();
    if (board == nullptr) {
        state.SkipWithError("the game did not end");
        return;
    }
    TakePictures(state, board);
}

} // namespace

BENCHMARK(BM_GameOverSnapshotHeadless)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GameOverSnapshotWindowed)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
