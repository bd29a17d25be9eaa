/*
 * Turns a command line into one run of the game. ParseCommandLine fills a GameOptions; RunGame
 * seeds the random source, opens the stores, registers scenes and templates, runs the engine loop
 * from the launch scene and closes the stores again. Measuring is done by frame stages that write
 * into a RunFigures local to RunGame, which is printed after the loop has ended. The order
 * matters: seed before set-up, stages before Run, tear-down after it.
 */
#include "app/Game.h"

#include "core/AnimationClipLoader.h"
#include "economy/EconomyTemplates.h"
#include "engagement/RankingWidget.h"
#include "engagement/ShareMomentTemplate.h"
#include "engagement/StartScreenTemplate.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "gameplay/ChallengeScreenTemplate.h"
#include "gameplay/GameplayTemplates.h"
#include "monetisation/ConsentTemplates.h"
#include "monetisation/CrashReporterStartup.h"
#include "monetisation/CrossPromotionTemplates.h"
#include "shell/AudioManagerTemplate.h"
#include "shell/DorixBootstrap.h"
#include "shell/PlatformSceneSwitch.h"
#include "shell/ScreenManager.h"
#include "shell/ShellTemplates.h"

#include <sys/resource.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>

#if DORIX_DEBUG_MENU
#include "shell/debug/DebugMenuTemplates.h"
#endif

namespace App {
namespace {

// As near the process's start as this file can see: before main, after the loader.
const auto PROCESS_START = std::chrono::steady_clock::now();

// Reads one number from the process's status file. strtoll skips the blanks after the colon and
// stops at the unit, so "VmRSS:   5120 kB" gives 5120. A file that won't open or a field that
// isn't there gives 0, so callers can take 0 as "not known".
int64_t StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // Searching backwards from position 0 tests the start of the line only, and the colon
        // keeps a field from matching a longer name that begins the same way.
        if (line.rfind(field + ":", 0) == 0) {
            return std::strtoll(line.c_str() + field.size() + 1, nullptr, 10);
        }
    }
    return 0;
}

// Overwrites the four process-wide figures and leaves the first-screen ones alone, so it can be
// called more than once and the last call wins.
void SampleProcess(RunFigures& figures) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto millis = [](const timeval& t) {
        // Seconds and microseconds both become milliseconds: 2 s and 500000 us give 2500.0.
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    figures.frames = Engine::Application::FrameCount();
    figures.cpuMillis = millis(usage.ru_utime) + millis(usage.ru_stime);
    figures.residentKb = StatusKb("VmRSS");
    figures.peakResidentKb = StatusKb("VmHWM");
}

// Null until a screen of the game is up.
const UI::Screen* ShownScreen() {
    const UI::ScreenManager* screens = UI::ScreenManager::Instance();
    const UI::Screen* screen = screens != nullptr ? screens->GetCurrentScreen() : nullptr;
    // Being the current screen isn't enough: one whose object is inactive in the hierarchy counts
    // as not shown.
    return screen != nullptr && screen->GetGameObject()->IsActiveInHierarchy() ? screen : nullptr;
}

// Hands over builders and creates nothing itself; the objects of a scene are made when its lambda
// is called.
void RegisterScenes() {
    Engine::SceneManager::RegisterScene(LAUNCH_SCENE, [] {
        auto* sceneSwitch =
            Engine::GameObject::Create("PlatformSceneSwitch")->AddComponent<PlatformSceneSwitch>();
        sceneSwitch->m_mainScene = MAIN_SCENE;
    });
    Engine::SceneManager::RegisterScene(MAIN_SCENE, [] {
        // The root canvas of every screen, popup and widget, made first so it is laid out before the
        // boot object hands it to the screen stack.
        Engine::GameObject* canvas = Engine::RectTransform::Create("Canvas")->GetGameObject();
        canvas->AddComponent<Engine::Canvas>();
        auto* boot = Engine::GameObject::Create("Bootstrap")->AddComponent<DorixBootstrap>();
        // Set after AddComponent has returned, so the boot object can't count on its canvas while
        // it is being constructed.
        boot->m_canvas = canvas;
        Engine::GameObject::Create(Core::Analytics::CrashReporterStartup::OBJECT_NAME)
            ->AddComponent<Core::Analytics::CrashReporterStartup>();
#if DORIX_DEBUG_MENU
        Engine::GameObject::Create(DebugMenuKey::OBJECT_NAME)->AddComponent<DebugMenuKey>();
#endif
    });
}

} // namespace

// Goes through the arguments from left to right; an option with a value takes the next argument by
// moving i on. A repeated option overwrites the earlier one, and error is written only when the
// result is none.
std::optional<GameOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    GameOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that needs a value but comes last matches no branch of its own and ends in the
        // final else, which is why that message says "unknown or incomplete".
        const bool hasValue = i + 1 < args.size();
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--data-dir" && hasValue) {
            options.dataDir = args[++i];
            if (options.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once, so what follows isn't looked at: "--help --bogus" shows the help,
            // while "--bogus --help" is an error.
            options.help = true;
            return options;
        } else if (arg == "--version") {
            options.version = true;
            return options;
        } else if (arg == "--exit-on-first-screen") {
            options.exitOnFirstScreen = true;
        } else if (arg == "--print-figures") {
            options.printFigures = true;
        } else if (arg == "--seed" && hasValue) {
            const std::string& value = args[++i];
            int seed = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            // from_chars stops at the first character that doesn't fit and still reports success,
            // so the end has to be compared too: "12x" yields 12 but stops one short and is
            // refused. Empty text and numbers outside int come back in ec.
            if (ec != std::errc() || end != value.data() + value.size()) {
                error = "--seed needs a whole number, not '" + value + "'";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (arg == "--frames" && hasValue) {
            const std::string& value = args[++i];
            int64_t frames = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), frames);
            // Zero is refused as well, because 0 in GameOptions means that no frame count was
            // asked for.
            if (ec != std::errc() || end != value.data() + value.size() || frames <= 0) {
                error = "--frames needs a positive number, not '" + value + "'";
                return std::nullopt;
            }
            options.frames = frames;
        } else {
            error = "unknown or incomplete argument '" + arg + "'";
            return std::nullopt;
        }
    }
    return options;
}

void SeedRandom(const GameOptions& options) {
    // Tests whether a seed was given, not its value, so "--seed 0" is a real seed.
    if (options.seed) {
        Engine::Random::InitState(*options.seed);
    } else {
        Engine::Random::Randomize();
    }
}

void SetUpGame(const GameOptions& options) {
    if (!options.dataDir.empty()) {
        // Has to come before PersistentDataPath is read below, or the stores would open in the
        // default folder. The absolute form keeps a relative folder fixed if the working directory
        // changes later.
        Engine::Paths::SetPersistentDataPath(std::filesystem::absolute(options.dataDir));
    }
    const std::filesystem::path data = Engine::Paths::PersistentDataPath();
    // Both stores share one folder and are reached through Current() elsewhere, so they are opened
    // before any scene can run.
    Engine::KeyValueStore::OpenCurrent(data);
    Engine::CredentialStore::OpenCurrent(data);
    Core::Utils::AnimationClipLoader::Install();
    RegisterScenes();
    ShellTemplates::Register();
    StartScreenTemplate::Register();
    ShareMomentTemplate::Register();
    RankingWidgetTemplate::Register();
    Core::Audio::AudioManagerTemplate::Register();
    GameplayTemplates::Register();
    EconomyTemplates::Register();
    CrossPromotionTemplates::Register();
    ConsentTemplates::Register();
    ChallengeScreenTemplate::Register();
#if DORIX_DEBUG_MENU
    DebugMenuTemplates::Register();
#endif
}

// Call it once nothing uses the stores any more; RunGame does so after the loop has returned.
void TearDownGame() {
    Engine::KeyValueStore::CloseCurrent();
    Engine::CredentialStore::CloseCurrent();
}

std::string FormatRunFigures(const RunFigures& figures) {
    char text[256];
    // snprintf cuts the text at 255 characters instead of running past the buffer. The casts are
    // there because %lld wants a long long, which int64_t need not be.
    std::snprintf(text, sizeof text,
                  "first_screen %s\nfirst_screen_frame %lld\nfirst_screen_ms %.1f\nframes %lld\ncpu_ms "
                  "%.1f\nvm_rss_kb %lld\nvm_hwm_kb %lld\n",
                  figures.firstScreen.empty() ? "none" : figures.firstScreen.c_str(),
                  static_cast<long long>(figures.firstScreenFrame), figures.firstScreenMillis,
                  static_cast<long long>(figures.frames), figures.cpuMillis,
                  static_cast<long long>(figures.residentKb), static_cast<long long>(figures.peakResidentKb));
    return text;
}

int RunGame(const GameOptions& options) {
    // Before anything draws: the install identity is made from a draw too.
    SeedRandom(options);
    SetUpGame(options);
    Engine::Application::Options run;
    run.headless = options.headless;
    run.frameLimit = options.frames;
    // A frame limit also brings the manual clock, so 120 frames are 2 s of game time at 1/60 s
    // each, however fast the machine is.
    run.manualClock = options.frames > 0;
    run.firstScene = LAUNCH_SCENE;

    // The stages below hold this by reference, so they must be gone before the function returns.
    RunFigures figures;
    std::vector<Engine::Application::StageId> stages;
    // Printing alone needs the draw stage too, since it reports the first screen; only
    // exitOnFirstScreen makes that stage quit.
    if (options.exitOnFirstScreen || options.printFigures) {
        // Draw stages run only in frames that draw, so the first one to see a screen has drawn it;
        // the UI's own stage goes first, so the time counts its drawing.
        Engine::UISystem::Install();
        stages.push_back(Engine::Application::AddFrameStage(Engine::Application::FrameStage::DRAW, [&] {
            // Frame 0 stands for "none seen yet", so the search ends with the first hit and later
            // screens don't overwrite it. This relies on the frame count being above 0 by the time
            // a screen is drawn.
            const UI::Screen* screen = figures.firstScreenFrame == 0 ? ShownScreen() : nullptr;
            if (screen != nullptr) {
                figures.firstScreen = screen->GetGameObject()->GetName();
                figures.firstScreenFrame = Engine::Application::FrameCount();
                figures.firstScreenMillis = std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - PROCESS_START)
                                                .count();
                if (options.exitOnFirstScreen) {
                    // Sampled before quitting, so the figures are there even if no layout stage
                    // runs again.
                    SampleProcess(figures);
                    Engine::Application::Quit();
                }
            }
        }));
    }
    if (options.printFigures) {
        // Layout stages run every frame; the last frame is sampled before the scene is torn down.
        stages.push_back(Engine::Application::AddFrameStage(Engine::Application::FrameStage::LAYOUT, [&] {
            // Either way of ending is covered: a quit from anywhere, or the frame limit, where
            // "--frames 300" samples once the count reaches 300.
            if (Engine::Application::IsQuitting() ||
                (options.frames > 0 && Engine::Application::FrameCount() >= options.frames)) {
                SampleProcess(figures);
            }
        }));
    }
    const int status = Engine::Application::Run(run);
    for (const auto stage : stages) {
        Engine::Application::RemoveFrameStage(stage);
    }
    TearDownGame();
    if (options.printFigures) {
        // A peak of 0 means that no stage took a sample or that the status file gave nothing. The
        // figures are then taken here, after tear-down, so resident memory may differ from that of
        // the last frame.
        if (figures.peakResidentKb == 0) {
            SampleProcess(figures);
        }
        std::fputs(FormatRunFigures(figures).c_str(), stdout);
    }
    return status;
}

} // namespace App
