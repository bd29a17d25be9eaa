/*
 * Boots the game in an SDL window, runs its frames and drives it with the X server's mouse. Launch
 * resets the world, sets the game up and runs the boot frames; Close ends the run and notes the
 * time for the next one. Pointer actions pass through MoveMouse or Button, which have xdotool act
 * on the display and then run frames until the game's own pointer shows the change, so a true
 * result means that the game has seen it.
 */
#include "tests/support/WindowGame.h"

#include "app/Game.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Window.h"
#include "engine/input/Pointer.h"
#include "engine/storage/Paths.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/VirtualDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace TestSupport {
namespace {

constexpr auto X_WAIT = std::chrono::milliseconds(2);

// xdotool is given whole numbers: 12.6 becomes "13".
std::string Coordinate(float value) {
    return std::to_string(static_cast<int>(std::lround(value)));
}

} // namespace

WindowGame::WindowGame(const VirtualDisplay& display) : m_display(display) {
    PrepareTestDevice();
    ResetWorld();
}

WindowGame::~WindowGame() {
    if (m_launched) {
        Close();
    }
    ResetWorld();
    Engine::Paths::Reset();
}

void WindowGame::ResetWorld() {
    // The wall clock goes on from where the last run left it, as a player's does between two runs.
    ResetGameWorld(std::max(Engine::ManualClock::DEFAULT_EPOCH_MILLIS, m_lastEpochMillis));
}

bool WindowGame::Launch(int seed) {
    if (m_launched) {
        Close();
    }
    ResetWorld();
    App::GameOptions options;
    options.dataDir = m_dir.Path();
    options.seed = seed;
    // Seeded before set-up, so random draws made during it repeat as well.
    App::SeedRandom(options);
    App::SetUpGame(options);
    // m_launched is still false here, so the set-up is undone directly: Close would return at
    // once.
    if (!Engine::Application::OpenWindow(Engine::Application::Options{})) {
        App::TearDownGame();
        return false;
    }
    m_launched = true;
    Engine::SceneManager::LoadScene(App::LAUNCH_SCENE);
    // The launch scene loads the main scene on its first frame; the boot runs while it is built.
    RunFrames(2);
    return true;
}

bool WindowGame::LaunchWithTutorialDone(int seed) {
    if (!Launch(seed)) {
        return false;
    }
    // Set while the game is up, then carried to the second launch by the data folder that both
    // share.
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Ftue::FTUE_COMPLETED, 1);
    Close();
    return Launch(seed);
}

void WindowGame::Close() {
    if (!m_launched) {
        return;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    RunFrames(1);
    // Read before the shutdown; the next run's clock starts at least a second after this one's
    // end.
    m_lastEpochMillis = Engine::Time::EpochMillis() + 1000;
    Engine::Application::Shutdown();
    App::TearDownGame();
    ResetWorld();
    m_launched = false;
}

void WindowGame::RunFrames(int64_t frames) {
    Engine::Application::RunFrames(frames);
}

bool WindowGame::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        RunFrames(1);
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(X_WAIT);
    }
    return false;
}

Engine::Vector2 WindowGame::ToWindow(Engine::Vector2 screen) const {
    Engine::Window* window = Engine::Application::GetWindow();
    if (window == nullptr) {
        return screen;
    }
    int pointsWide = 0;
    int pointsHigh = 0;
    SDL_GetWindowSize(window->GetSdlWindow(), &pointsWide, &pointsHigh);
    const float width = static_cast<float>(window->GetWidth());
    const float height = static_cast<float>(window->GetHeight());
    // Scales pixels to points, and the return flips y: in a window of 800x600 pixels and 400x300
    // points, (200, 450) becomes (200 * 0.5, (600 - 450) * 0.5) = (100, 75).
    const float sx = width > 0.0f ? static_cast<float>(pointsWide) / width : 1.0f;
    const float sy = height > 0.0f ? static_cast<float>(pointsHigh) / height : 1.0f;
    return {screen.x * sx, (height - screen.y) * sy};
}

bool WindowGame::MoveMouse(Engine::Vector2 screen) {
    Engine::Window* window = Engine::Application::GetWindow();
    if (window == nullptr) {
        return false;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window->GetSdlWindow(), &x, &y);
    const Engine::Vector2 at = ToWindow(screen);
    // The window's own position is added because mousemove takes coordinates of the whole X
    // screen.
    if (!m_display.XdoTool({"mousemove", Coordinate(static_cast<float>(x) + at.x),
                            Coordinate(static_cast<float>(y) + at.y)})) {
        return false;
    }
    // Arrived once the game's pointer is within a pixel of it.
    return RunUntil([screen] {
        const Engine::Vector2 seen = Engine::Pointer::GetPosition();
        return std::abs(seen.x - screen.x) <= 1.5f && std::abs(seen.y - screen.y) <= 1.5f;
    });
}

bool WindowGame::Button(bool down) {
    if (!m_display.XdoTool({down ? "mousedown" : "mouseup", "1"})) {
        return false;
    }
    // Waiting here keeps a press and the release after it from falling into the same frame.
    return RunUntil([down] { return Engine::Pointer::IsDown() == down; });
}

bool WindowGame::Click(const Engine::RectTransform* target) {
    if (target == nullptr) {
        return false;
    }
    const Engine::Vector2 centre = PointerDriver::CentreOf(target);
    // Stops at the first step that fails, so no button goes down if the pointer did not arrive.
    return MoveMouse(centre) && Button(true) && Button(false);
}

bool WindowGame::MoveTo(Engine::Vector2 screen, int steps) {
    const Engine::Vector2 from = Engine::Pointer::GetPosition();
    for (int i = 1; i <= steps; ++i) {
        // t ends at exactly 1: from x = 0 to 100 in 4 steps gives 25, 50, 75 and 100.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        if (!MoveMouse({from.x + (screen.x - from.x) * t, from.y + (screen.y - from.y) * t})) {
            return false;
        }
    }
    return true;
}

bool WindowGame::Press() {
    return Button(true);
}

bool WindowGame::Release() {
    return Button(false);
}

} // namespace TestSupport
