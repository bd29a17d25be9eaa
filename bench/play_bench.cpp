// A seeded bot plays complete endless games with the pointer, on the manual clock, through the whole
// game (boot, gameplay screen, board, tray, score, saves): games per second, frames per turn, and the
// main loop's CPU per frame, over all frames and over the frames with a full board while something
// animates. The windowed run opens the real window (SDL's offscreen driver when there is no display)
// and reports the peak resident memory. The headless run plays on the endless board (5 x 5) and on the
// largest board a level may have (12 x 12). Aims: under 1 ms of CPU per frame at the 99th percentile (6%
// of a 60 Hz frame; under 0.4 ms on the endless board) and under 80 MB resident for the windowed game.
// The idle run leaves the start screen alone for a minute of frames, headless and in the window: the
// CPU per frame of a game nobody touches.
// The paid run plays the endless board with coins per points, lives, coin undos and shuffles and the
// advertising stand-in's rewarded videos for continues, all taken at random.

#include "bench/BenchGame.h"
#include "core/AnimationClipLoader.h"
#include "economy/CoinAccount.h"
#include "economy/EconomyTemplates.h"
#include "economy/RewardedVideos.h"
#include "engagement/RankingWidget.h"
#include "engagement/ShareMomentTemplate.h"
#include "engagement/StartScreen.h"
#include "engagement/StartScreenTemplate.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/ChallengeScreenTemplate.h"
#include "gameplay/DiceGroupTrayShuffle.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/GridCreator.h"
#include "gameplay/LevelManager.h"
#include "gameplay/UndoButton.h"
#include "monetisation/ConsentTemplates.h"
#include "monetisation/CrossPromotionTemplates.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioManagerTemplate.h"
#include "shell/DorixBootstrap.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "shell/ShellTemplates.h"
#include "tests/support/PlayBot.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* SCENE = "PlayBench";
constexpr int HEADLESS_GAMES = 60;
// A big board's games last many more turns.
constexpr int HEADLESS_BIG_BOARD_GAMES = 6;
constexpr int ENDLESS_BOARD = 5;
constexpr int WINDOWED_GAMES = 20;
constexpr uint32_t SEED = 20240611;
// A board this full, while a clear, a die or a bonus animates, is the heavy case.
constexpr int FULL_BOARD_DICE = 15;
// Frames the boot and the first screen take before play starts.
constexpr int SETTLE_FRAMES = 40;
// A minute at 60 Hz.
constexpr int IDLE_FRAMES = 3600;
// A rewarded video of the paid run lasts this long.
constexpr int VIDEO_FRAMES = 30;

double ThreadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// The game's own heap in use (what the allocator handed out), as opposed to the resident size, which
// also counts the shared libraries of the video driver.
double HeapInUseMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

bool IsBusyFrame() {
    const bool animating = Counter::IsAnimating() || Dice::IsAnimating() || ScoreBar::IsAnimating();
    return animating && GridPiece::GetNumDiceOnGrid() >= FULL_BOARD_DICE;
}

// What the runs measure.
struct Measure {
    std::vector<double> frameCpu;
    std::vector<double> busyFrameCpu;
    int games = 0;
    int turns = 0;
    int64_t framesInTurns = 0;
    double peakHeap = 0.0;
    bool hung = false;

    void Sample(int64_t frame) {
        if (frame % 60 == 0) {
            peakHeap = std::max(peakHeap, HeapInUseMegabytes());
        }
    }

    void Report(benchmark::State& state, double seconds) const {
        state.counters["games_per_s"] = seconds > 0.0 ? games / seconds : 0.0;
        state.counters["turns_per_game"] = games > 0 ? static_cast<double>(turns) / games : 0.0;
        state.counters["frames_per_turn"] = turns > 0 ? static_cast<double>(framesInTurns) / turns : 0.0;
        state.counters["cpu_us_p50"] = Percentile(frameCpu, 0.50);
        state.counters["cpu_us_p99"] = Percentile(frameCpu, 0.99);
        state.counters["cpu_us_max"] = Percentile(frameCpu, 1.0);
        state.counters["full_board_frames"] = static_cast<double>(busyFrameCpu.size());
        state.counters["full_board_cpu_us_p99"] = Percentile(busyFrameCpu, 0.99);
        state.counters["peak_rss_mb"] = PeakResidentMegabytes();
        state.counters["peak_heap_mb"] = peakHeap;
        if (hung) {
            state.SkipWithError("a turn never ended");
        }
    }
};

// The game's own set-up, in a private data folder of its own.
class World : public BenchGame {
public:
    // wholeGame: every template the executable registers, so the start screen and its popups exist.
    explicit World(bool wholeGame = false)
        : BenchGame("dorix-play-bench", SCENE, SEED, [wholeGame] {
              if (wholeGame) {
                  StartScreenTemplate::Register();
                  ShareMomentTemplate::Register();
                  RankingWidgetTemplate::Register();
                  EconomyTemplates::Register();
                  CrossPromotionTemplates::Register();
                  ConsentTemplates::Register();
                  ChallengeScreenTemplate::Register();
              }
          }) {}
};

// The endless game with every save path of a player past the tutorial, on a square board of this size.
void OpenEndlessGame(int boardSize = ENDLESS_BOARD) {
    if (DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance()) {
        if (const auto settings = manager->GetGameSettings();
            settings != nullptr && settings->levelSettings) {
            settings->levelSettings->gridWidth = boardSize;
            settings->levelSettings->gridHeight = boardSize;
        }
    }
    LevelManager::SetFTUECompeleted();
    LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
}

// One frame of the bot and of the game over it: a drop in progress, or the retry after a game over.
// Returns false when play cannot go on.
bool PlayStep(GameplayTest::PlayBot& bot, Measure& measure) {
    GameplayScreen* screen = GameplayScreen::GetCurrent();
    if (screen == nullptr || screen->GetGrid() == nullptr || screen->GetTray() == nullptr) {
        return true;
    }
    if (screen->GetGrid()->IsGameOverSet()) {
        if (GameplayTest::PlayBot::IsIdle() && screen->IsMenuPopupActive()) {
            ++measure.games;
            screen->OnGameOverRetryPressed();
        }
        return true;
    }
    if (bot.Step(*screen->GetGrid(), *screen->GetTray())) {
        if (bot.Hung()) {
            measure.hung = true;
            return false;
        }
        if (!bot.Stuck()) {
            ++measure.turns;
        }
    }
    return true;
}

void BM_EndlessGamesWindowed(benchmark::State& state) {
    // No display here: SDL's offscreen driver still makes a real window and renderer.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    for (auto _ : state) {
        World world;
        Measure measure;
        GameplayTest::PlayBot bot(SEED);
        int64_t frame = 0;
        double lastCpu = 0.0;
        bool lastBusy = false;
        // The input stage opens every frame: the time between two of them is one whole frame.
        const auto stage = Engine::Application::AddFrameStage(Engine::Application::FrameStage::INPUT, [&] {
            const double now = ThreadCpuMicros();
            if (frame > SETTLE_FRAMES) {
                measure.frameCpu.push_back(now - lastCpu);
                if (lastBusy) {
                    measure.busyFrameCpu.push_back(now - lastCpu);
                }
            }
            lastCpu = now;
            lastBusy = IsBusyFrame();
            measure.Sample(frame);
            ++frame;
            if (frame == 3) {
                OpenEndlessGame();
            } else if (frame > SETTLE_FRAMES) {
                if (!PlayStep(bot, measure) || measure.games >= WINDOWED_GAMES) {
                    Engine::Application::Quit();
                }
            }
        });
        Engine::Application::Options options;
        options.headless = false;
        options.manualClock = true;
        options.firstScene = SCENE;
        const auto start = std::chrono::steady_clock::now();
        const int status = Engine::Application::Run(options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Engine::Application::RemoveFrameStage(stage);
        measure.framesInTurns = bot.FramesInTurns();
        if (status != 0) {
            state.SkipWithError("the window did not open");
            break;
        }
        measure.Report(state, seconds);
    }
}

void BM_EndlessGamesHeadless(benchmark::State& state) {
    const int boardSize = static_cast<int>(state.range(0));
    const int games = boardSize == ENDLESS_BOARD ? HEADLESS_GAMES : HEADLESS_BIG_BOARD_GAMES;
    for (auto _ : state) {
        World world;
        Engine::SceneManager::LoadScene(SCENE);
        Engine::Application::RunFrames(3);
        OpenEndlessGame(boardSize);
        Engine::Application::RunFrames(SETTLE_FRAMES);
        const GameplayScreen* screen = GameplayScreen::GetCurrent();
        if (screen == nullptr || screen->GetGrid() == nullptr ||
            screen->GetGrid()->GetGridWidth() != boardSize) {
            state.SkipWithError("the board was not built at that size");
            break;
        }

        Measure measure;
        GameplayTest::PlayBot bot(SEED);
        const auto start = std::chrono::steady_clock::now();
        while (measure.games < games && PlayStep(bot, measure)) {
            const bool busy = IsBusyFrame();
            const double before = ThreadCpuMicros();
            Engine::Application::Frame();
            const double spent = ThreadCpuMicros() - before;
            measure.frameCpu.push_back(spent);
            measure.Sample(static_cast<int64_t>(measure.frameCpu.size()));
            if (busy) {
                measure.busyFrameCpu.push_back(spent);
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        measure.framesInTurns = bot.FramesInTurns();
        measure.Report(state, seconds);
    }
}

void OpenStartScreen() {
    LevelManager::SetFTUECompeleted();
    DorixScreenManager::ReplaceScreen(DorixScreenManager::START_SCREEN);
}

bool StartScreenShown() {
    const UI::ScreenManager* screens = UI::ScreenManager::Instance();
    return screens != nullptr && dynamic_cast<StartScreen*>(screens->GetCurrentScreen()) != nullptr;
}

// range(0): 1 in the window (frames that change nothing draw nothing there), 0 headless.
void BM_IdleStartScreen(benchmark::State& state) {
    const bool windowed = state.range(0) != 0;
    if (windowed && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    for (auto _ : state) {
        World world(true);
        Measure measure;
        int64_t frame = 0;
        double lastCpu = 0.0;
        bool shown = false;
        int64_t drawnBefore = 0;
        // As in the windowed games: from one input stage to the next is one whole frame.
        const auto stage = Engine::Application::AddFrameStage(Engine::Application::FrameStage::INPUT, [&] {
            const double now = ThreadCpuMicros();
            if (frame > SETTLE_FRAMES) {
                measure.frameCpu.push_back(now - lastCpu);
            }
            lastCpu = now;
            ++frame;
            if (frame == 3) {
                OpenStartScreen();
            } else if (frame == SETTLE_FRAMES) {
                shown = StartScreenShown();
                drawnBefore = Engine::Application::DrawnFrameCount();
            } else if (frame > SETTLE_FRAMES + IDLE_FRAMES) {
                Engine::Application::Quit();
            }
        });
        Engine::Application::Options options;
        options.headless = !windowed;
        options.manualClock = true;
        options.firstScene = SCENE;
        const int status = Engine::Application::Run(options);
        Engine::Application::RemoveFrameStage(stage);
        if (status != 0) {
            state.SkipWithError("the window did not open");
            break;
        }
        if (!shown) {
            state.SkipWithError("the start screen was not shown");
            break;
        }
        state.counters["cpu_us_p50"] = Percentile(measure.frameCpu, 0.50);
        state.counters["cpu_us_p99"] = Percentile(measure.frameCpu, 0.99);
        state.counters["cpu_us_max"] = Percentile(measure.frameCpu, 1.0);
        state.counters["drawn_frames"] =
            static_cast<double>(Engine::Application::DrawnFrameCount() - drawnBefore);
        state.counters["peak_rss_mb"] = PeakResidentMegabytes();
    }
}

// The greedy bot plays every shipped adventure level once, special cells and all: per level whether it
// won (the first star), its score and its turns, and the CPU per frame over all of them.
void BM_AdventureLevels(benchmark::State& state) {
    for (auto _ : state) {
        World world;
        Engine::SceneManager::LoadScene(SCENE);
        Engine::Application::RunFrames(3);
        LevelManager::SetFTUECompeleted();
        const auto levels = LevelManager::Instance()->GetChallenges();
        GameplayTest::PlayBot bot(SEED, true);
        Measure measure;
        int won = 0;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t index = 0; index < levels.size() && !measure.hung; ++index) {
            LevelManager::Instance()->SetCurrentLevel(static_cast<int>(index));
            DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
            Engine::Application::RunFrames(SETTLE_FRAMES);
            const GameplayScreen* screen = GameplayScreen::GetCurrent();
            if (screen == nullptr || screen->GetGrid() == nullptr || screen->GetTray() == nullptr) {
                state.SkipWithError("no gameplay screen");
                return;
            }
            // A kind of special cell met for the first time is explained first; the player reads on.
            if (FTUE* ftue = screen->GetGameObject()->GetComponentInChildren<FTUE>(true)) {
                for (int frame = 0; frame < 120; ++frame) {
                    if (ftue->IsExplainerShowing()) {
                        ftue->OnButtonPress();
                    }
                    Engine::Application::Frame();
                }
            }
            int turns = 0;
            while (!screen->GetGrid()->IsGameOverSet()) {
                if (bot.Step(*screen->GetGrid(), *screen->GetTray())) {
                    if (bot.Hung() || bot.Stuck()) {
                        measure.hung = bot.Hung();
                        break;
                    }
                    ++turns;
                }
                const double before = ThreadCpuMicros();
                Engine::Application::Frame();
                measure.frameCpu.push_back(ThreadCpuMicros() - before);
            }
            bot.Reset();
            ++measure.games;
            measure.turns += turns;
            const auto& level = levels[index];
            const int target =
                level->starThresholds && !level->starThresholds->empty() ? (*level->starThresholds)[0] : 0;
            const int score = screen->GetScoreBar() != nullptr ? screen->GetScoreBar()->Score() : 0;
            won += score >= target ? 1 : 0;
            std::printf("level %2zu: %s, score %d of %d, %d turns\n", index + 1,
                        score >= target ? "won" : "lost", score, target, turns);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        measure.framesInTurns = bot.FramesInTurns();
        measure.Report(state, seconds);
        state.counters["levels_won"] = won;
    }
}

// Between two drops the paid bot may undo (8 in 100) or shuffle (5 in 100); at the out-of-moves offer
// it takes the continue half the time and picks a line for the bomb.
struct PaidBot {
    std::mt19937 random{SEED};
    int undos = 0;
    int shuffles = 0;
    int continues = 0;
    int videosFinished = 0;
    bool betweenDrops = true;
    bool offerAnswered = false;
    int waitFrames = 0;
    std::function<void(RewardedVideos::VideoResult)> pendingVideo;
    int videoFrames = 0;

    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; }

    // One frame of the paid player. False when play cannot go on.
    bool Step(GameplayTest::PlayBot& bot, Measure& measure) {
        GameplayScreen* screen = GameplayScreen::GetCurrent();
        if (screen == nullptr || screen->GetGrid() == nullptr || screen->GetTray() == nullptr) {
            return true;
        }
        if (pendingVideo && --videoFrames <= 0) {
            auto answer = std::move(pendingVideo);
            pendingVideo = nullptr;
            ++videosFinished;
            answer(RewardedVideos::VideoResult::Finished);
        }
        if (waitFrames > 0 || pendingVideo) {
            --waitFrames;
            return true;
        }
        if (screen->IsTryAgainShown()) {
            if (!offerAnswered) {
                offerAnswered = true;
                if (Chance(50)) {
                    ++continues;
                    screen->OnContinuePressed();
                } else {
                    screen->OnNoThanksPressed();
                }
                waitFrames = 30;
                bot.Reset();
            }
            return true;
        }
        if (Counter::IsBombAnimating() && GameplayTest::PlayBot::IsIdle()) {
            const std::vector<Counter*> counters = Engine::SceneManager::FindAll<Counter>();
            if (!counters.empty()) {
                counters[std::uniform_int_distribution<std::size_t>(0, counters.size() - 1)(random)]
                    ->OnClicked();
            }
            waitFrames = 30;
            return true;
        }
        if (screen->GetGrid()->IsGameOverSet()) {
            if (GameplayTest::PlayBot::IsIdle() && screen->IsMenuPopupActive() &&
                !screen->IsContinuePending()) {
                ++measure.games;
                offerAnswered = false;
                bot.Reset();
                betweenDrops = true;
                screen->OnGameOverRetryPressed();
            }
            return true;
        }
        if (betweenDrops && GameplayTest::PlayBot::IsIdle()) {
            betweenDrops = false;
            const int pick = std::uniform_int_distribution<int>(0, 99)(random);
            UndoButton* undo = Engine::SceneManager::FindFirstActive<UndoButton>();
            auto* tray = dynamic_cast<DiceGroupTrayShuffle*>(screen->GetTray());
            if (pick < 8 && undo != nullptr && undo->IsEnabled()) {
                ++undos;
                undo->TryUndo();
                waitFrames = 10;
                betweenDrops = true;
                return true;
            }
            if (pick < 13 && tray != nullptr && !tray->IsShuffling() && !tray->GetDiceGroups().empty()) {
                ++shuffles;
                tray->OnShufflePressed();
                waitFrames = 40;
                betweenDrops = true;
                return true;
            }
        }
        if (bot.Step(*screen->GetGrid(), *screen->GetTray())) {
            betweenDrops = true;
            if (bot.Hung()) {
                measure.hung = true;
                return false;
            }
            if (!bot.Stuck()) {
                ++measure.turns;
            } else {
                // Nothing to drop: the offer or the end is on its way.
                waitFrames = 10;
            }
        }
        return true;
    }
};

void BM_PaidEndlessGames(benchmark::State& state) {
    for (auto _ : state) {
        World world;
        Engine::SceneManager::LoadScene(SCENE);
        Engine::Application::RunFrames(3);
        PaidBot paid;
        // The advertising manager offers nothing without the back end's provider settings: the videos
        // are a stand-in that always has one and finishes it a few frames later.
        const auto canShow = RewardedVideos::CanShowUserRequestedAd;
        const auto show = RewardedVideos::ShowUserRequestedAd;
        RewardedVideos::CanShowUserRequestedAd = [](const std::string&) { return true; };
        // No back end here: the continue would find no connection.
        GameplayScreen::s_hasInternet = [] { return true; };
        RewardedVideos::ShowUserRequestedAd =
            [&paid](std::function<void(RewardedVideos::VideoResult)> onFinish, const std::string&) {
                paid.pendingVideo = std::move(onFinish);
                paid.videoFrames = VIDEO_FRAMES;
            };
        if (const auto settings = DorixGameSettingsManager::Instance()->GetGameSettings()) {
            settings->coinShop->pointsPerCoin = 5.0f;
            settings->undoUsesCoins = true;
            settings->numUndos = 3;
            if (!settings->shuffleSettings) {
                settings->shuffleSettings =
                    std::make_shared<DorixServerObjects::DorixGameSettings::ShuffleSettings>();
            }
            settings->shuffleSettings->usesCoins = true;
            if (settings->livesSettings) {
                settings->livesSettings->enabled = true;
            }
        }
        CoinAccount::Record(1000000, "Bench grant");
        OpenEndlessGame();
        Engine::Application::RunFrames(SETTLE_FRAMES);

        Measure measure;
        GameplayTest::PlayBot bot(SEED);
        const auto start = std::chrono::steady_clock::now();
        while (measure.games < HEADLESS_GAMES && paid.Step(bot, measure)) {
            const double before = ThreadCpuMicros();
            Engine::Application::Frame();
            measure.frameCpu.push_back(ThreadCpuMicros() - before);
            measure.Sample(static_cast<int64_t>(measure.frameCpu.size()));
            // Sixty games take a few hundred thousand frames; far more is a game that never ends.
            if (measure.frameCpu.size() > 2000000) {
                state.SkipWithError("the games never ended");
                break;
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        RewardedVideos::ShowUserRequestedAd = show;
        RewardedVideos::CanShowUserRequestedAd = canShow;
        GameplayScreen::s_hasInternet = nullptr;
        measure.framesInTurns = bot.FramesInTurns();
        measure.Report(state, seconds);
        state.counters["undos"] = paid.undos;
        state.counters["shuffles"] = paid.shuffles;
        state.counters["continues"] = paid.continues;
        state.counters["videos_finished"] = paid.videosFinished;
    }
}

} // namespace

BENCHMARK(BM_PaidEndlessGames)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_AdventureLevels)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EndlessGamesWindowed)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleStartScreen)->ArgName("window")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EndlessGamesHeadless)
    ->ArgName("board")
    ->Arg(ENDLESS_BOARD)
    ->Arg(GridCreator::MAX_GRID_SIZE)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
