// Builds a template or a scene headless on the manual clock, runs some frames and writes what the
// screen shows as PNG: a way to look at any screen without a display.
//
//   dorix-shot --template PATH | --scene NAME [--frames N] [--size WxH] --out FILE.png
//
// Known templates are the game's shell templates and the start screen; known scenes are the shots
// registered in this program (the shell's, "Shots/PopupYesNo.en", and the gameplay screen's,
// "Shots/Playing" and "Shots/GameOver"). A template is built under a root canvas.
#include "core/AnimationClipLoader.h"
#include "economy/EconomyTemplates.h"
#include "engagement/RankingWidget.h"
#include "engagement/ShareMomentTemplate.h"
#include "engagement/StartScreenTemplate.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/render/ImageFile.h"
#include "engine/render/SdlRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "gameplay/ChallengeScreenTemplate.h"
#include "shell/ShellTemplates.h"
#include "shell/TextManager.h"
#include "tools/dorix-shot/BoardShots.h"
#include "tools/dorix-shot/ConsentShots.h"
#include "tools/dorix-shot/CrossPromotionShots.h"
#include "tools/dorix-shot/DebugShots.h"
#include "tools/dorix-shot/EconomyShots.h"
#include "tools/dorix-shot/EngagementShots.h"
#include "tools/dorix-shot/GameOverShots.h"
#include "tools/dorix-shot/GameplayShots.h"
#include "tools/dorix-shot/HomeShots.h"
#include "tools/dorix-shot/LifeLostShot.h"
#include "tools/dorix-shot/MediationShots.h"
#include "tools/dorix-shot/SeasonShots.h"
#include "tools/dorix-shot/ShellShots.h"
#include "tools/dorix-shot/ShopShots.h"
#include "tools/dorix-shot/XPShots.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace {

// Upper bounds for --size and --frames, which cap the memory and time one run can ask for: 8192 x
// 8192 is already 67,108,864 pixels.
constexpr int MAX_SIDE = 8192;
constexpr long long MAX_FRAMES = 100000;

// What one run was asked for. Once Parse has returned it, exactly one of templatePath and scene is
// filled, out is not empty and the numbers are within their limits; Shoot relies on that and
// checks none of it again.
struct Options {
    std::string templatePath;
    std::string scene;
    long long frames = 2;
    int width = 1080;
    int height = 1920;
    std::string out;
};

// Succeeds only if the whole text is a number that fits T. For "12px" from_chars stops at the 'p',
// so end is not the end of the text and the result is false, though value already holds 12. Empty
// text and overflow come back through ec.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Reads the arguments as pairs of flag and value, and the last one wins when a flag is repeated.
// On failure it returns nullopt and leaves the reason in error, which main prints.
std::optional<Options> Parse(int argc, char** argv, std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Tested before the flag's name, since every flag takes a value: a lone "--help" is
        // reported as a missing value and not as an unknown argument.
        if (!hasValue) {
            error = "missing value for '" + std::string(arg) + "'";
            return std::nullopt;
        }
        // Steps over the value, so the loop's own ++i lands on the next flag. The value is taken
        // as it is, even if it begins with dashes.
        const std::string_view value = argv[++i];
        if (arg == "--template") {
            options.templatePath = value;
        } else if (arg == "--scene") {
            options.scene = value;
        } else if (arg == "--frames") {
            if (!ParseNumber(value, options.frames) || options.frames < 1 || options.frames > MAX_FRAMES) {
                error = "--frames needs a number from 1 to " + std::to_string(MAX_FRAMES);
                return std::nullopt;
            }
        } else if (arg == "--size") {
            const size_t x = value.find('x');
            // The npos test has to come first, because x + 1 would wrap to 0 and parse the whole
            // text as the height. "1080x1920" splits at index 4 into 1080 and 1920; "10x20x30"
            // fails, as its second part "20x30" is not a whole number.
            if (x == std::string_view::npos || !ParseNumber(value.substr(0, x), options.width) ||
                !ParseNumber(value.substr(x + 1), options.height) || options.width < 1 ||
                options.height < 1 || options.width > MAX_SIDE || options.height > MAX_SIDE) {
                error = "--size needs WIDTHxHEIGHT, each from 1 to " + std::to_string(MAX_SIDE);
                return std::nullopt;
            }
        } else if (arg == "--out") {
            options.out = value;
        } else {
            error = "unknown argument '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    // The two are equally empty when both flags are missing or both are given, so one comparison
    // turns down both cases.
    if (options.templatePath.empty() == options.scene.empty()) {
        error = "give one of --template PATH or --scene NAME";
        return std::nullopt;
    }
    if (options.out.empty()) {
        error = "--out FILE.png is needed";
        return std::nullopt;
    }
    return options;
}

// Every scene plays on a fresh save in folders of this run's own, removed afterwards: a picture never
// reads or changes the player's saved game, and two runs at once keep apart.
class PrivateFolders {
public:
    // m_root is worked out from the cache path before SetTemporaryCachePath changes it. The folder
    // is cleared first because a process number can come round again and an earlier run may have
    // ended without its destructor. The store opens last, once its folder exists.
    PrivateFolders()
        : m_root(Engine::Paths::TemporaryCachePath() / ("dorix-shot-" + std::to_string(getpid()))) {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
        Engine::Paths::EnsurePrivateFolder(m_root / "data");
        Engine::Paths::EnsurePrivateFolder(m_root / "cache");
        Engine::Paths::SetPersistentDataPath(m_root / "data");
        Engine::Paths::SetTemporaryCachePath(m_root / "cache");
        Engine::KeyValueStore::OpenCurrent(m_root / "data");
    }
    // The store is closed before its folder goes. The error_code overload keeps a failed removal
    // from throwing out of a destructor.
    ~PrivateFolders() {
        Engine::KeyValueStore::CloseCurrent();
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }
    // A copy would share m_root, and the first one destroyed would remove the folder under the
    // other.
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;

private:
    std::filesystem::path m_root;
};

// Builds the scene or template, runs the frames and saves the picture. Returns 0 once the file is
// written and 1 if the renderer, the build or the saving fails.
int Shoot(const Options& options) {
    // Declared first so that it is destroyed last: the folders and the store outlast the renderer
    // and the Shutdown calls below.
    const PrivateFolders folders;
    Engine::Time::Reset(std::make_shared<Engine::ManualClock>());
    Engine::Screen::SetSize(options.width, options.height);
    Engine::SdlRenderer renderer(options.width, options.height);
    if (!renderer.IsValid()) {
        std::fprintf(stderr, "dorix-shot: no software renderer\n");
        return 1;
    }
    // A template's animations and texts come out as the game shows them.
    Core::Utils::AnimationClipLoader::Install();
    Core::Localisation::TextManager::Initialize();
    // Templates and scenes are looked up by name further down, so all of them are registered
    // before anything is built. A new set of shots needs its Register call in this list to be
    // found by --scene.
    ShellTemplates::Register();
    StartScreenTemplate::Register();
    ChallengeScreenTemplate::Register();
    ShareMomentTemplate::Register();
    RankingWidgetTemplate::Register();
    EconomyTemplates::Register();
    ShellShots::Register();
    MediationShots::Register();
    EngagementShots::Register();
    SeasonShots::Register();
    GameplayShots::Register();
    BoardShots::Register();
    EconomyShots::Register();
    ShopShots::Register();
    ConsentShots::Register();
    GameOverShots::Register();
    LifeLostShot::Register();
    XPShots::Register();
    CrossPromotionShots::Register();
    DebugShots::Register();
    HomeShots::Register();
    // The UI system now holds a pointer to a local variable. Each return after this point has to
    // set it back to null first.
    Engine::UISystem::SetOffscreenRenderer(&renderer);

    // Stays false for a template path that is not registered, so an unknown name ends in the
    // message below and no picture is written.
    bool built = false;
    if (!options.scene.empty()) {
        built = Engine::SceneManager::LoadScene(options.scene);
    } else if (Engine::Resources::HasTemplate(options.templatePath)) {
        Engine::GameObject* canvas = Engine::RectTransform::Create("Canvas")->GetGameObject();
        canvas->AddComponent<Engine::Canvas>();
        built = Engine::Resources::Instantiate(options.templatePath, canvas) != nullptr;
    }
    if (!built) {
        std::fprintf(stderr, "dorix-shot: nothing built for '%s'\n",
                     options.scene.empty() ? options.templatePath.c_str() : options.scene.c_str());
        Engine::UISystem::SetOffscreenRenderer(nullptr);
        Engine::Application::Shutdown();
        return 1;
    }
    Engine::Application::RunFrames(options.frames);
    const Engine::PixelBuffer pixels = renderer.ReadPixels(
        Engine::Rect{0.0f, 0.0f, static_cast<float>(options.width), static_cast<float>(options.height)});
    // Written before the game quits: nothing its quit hooks do can cost the picture.
    const bool saved = Engine::ImageFile::SavePNG(pixels, options.out);
    // Detached before Shutdown and before renderer goes out of scope, on this path as on the
    // failed one.
    Engine::UISystem::SetOffscreenRenderer(nullptr);
    Engine::Application::Shutdown();
    if (!saved) {
        std::fprintf(stderr, "dorix-shot: could not write '%s'\n", options.out.c_str());
        return 1;
    }
    std::printf("dorix-shot: %dx%d after %lld frames -> %s\n", options.width, options.height, options.frames,
                options.out.c_str());
    return 0;
}

} // namespace

// Exits with 2 for a wrong command line, along with the usage text, and otherwise with Shoot's 0
// or 1, so a script can tell the two kinds of failure apart.
int main(int argc, char** argv) {
    std::string error;
    const std::optional<Options> options = Parse(argc, argv, error);
    if (!options) {
        std::fprintf(
            stderr,
            "dorix-shot: %s\nusage: dorix-shot --template PATH|--scene NAME [--frames N] [--size WxH] "
            "--out FILE.png\n",
            error.c_str());
        return 2;
    }
    return Shoot(*options);
}
