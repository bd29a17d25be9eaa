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
#include "gameplay/ChallengeScreenTemplate.h"
#include "gameplay/GameplayTemplates.h"
#include "monetisation/ConsentTemplates.h"
#include "monetisation/CrashReporterStartup.h"
#include "monetisation/CrossPromotionTemplates.h"
#include "shell/AudioManagerTemplate.h"
#include "shell/DorixBootstrap.h"
#include "shell/PlatformSceneSwitch.h"
#include "shell/ShellTemplates.h"

#include <charconv>

#if DORIX_DEBUG_MENU
#include "shell/debug/DebugMenuTemplates.h"
#endif

namespace App {
namespace {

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
        boot->m_canvas = canvas;
        Engine::GameObject::Create(Core::Analytics::CrashReporterStartup::OBJECT_NAME)
            ->AddComponent<Core::Analytics::CrashReporterStartup>();
#if DORIX_DEBUG_MENU
        Engine::GameObject::Create(DebugMenuKey::OBJECT_NAME)->AddComponent<DebugMenuKey>();
#endif
    });
}

} // namespace

std::optional<GameOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    GameOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
            options.help = true;
            return options;
        } else if (arg == "--version") {
            options.version = true;
            return options;
        } else if (arg == "--seed" && hasValue) {
            const std::string& value = args[++i];
            int seed = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (ec != std::errc() || end != value.data() + value.size()) {
                error = "--seed needs a whole number, not '" + value + "'";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (arg == "--frames" && hasValue) {
            const std::string& value = args[++i];
            int64_t frames = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), frames);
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
    if (options.seed) {
        Engine::Random::InitState(*options.seed);
    } else {
        Engine::Random::Randomize();
    }
}

void SetUpGame(const GameOptions& options) {
    if (!options.dataDir.empty()) {
        Engine::Paths::SetPersistentDataPath(std::filesystem::absolute(options.dataDir));
    }
    const std::filesystem::path data = Engine::Paths::PersistentDataPath();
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

void TearDownGame() {
    Engine::KeyValueStore::CloseCurrent();
    Engine::CredentialStore::CloseCurrent();
}

int RunGame(const GameOptions& options) {
    // Before anything draws: the install identity is made from a draw too.
    SeedRandom(options);
    SetUpGame(options);
    Engine::Application::Options run;
    run.headless = options.headless;
    run.frameLimit = options.frames;
    run.manualClock = options.frames > 0;
    run.firstScene = LAUNCH_SCENE;
    const int status = Engine::Application::Run(run);
    TearDownGame();
    return status;
}

} // namespace App
