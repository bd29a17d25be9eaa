/*
 * Boots and quits the whole game inside one temporary folder, so a second boot finds what the
 * first one saved. The constructor prepares the device and clears the world; Boot then sets the
 * game up and runs two frames, and Shutdown undoes that and leaves the world cleared. m_booted
 * links them: Boot and the destructor use it to quit a running game first.
 */
#include "tests/support/GameHarness.h"

#include "app/Game.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/storage/Paths.h"
#include "tests/support/GameWorld.h"

#include <cmath>

namespace TestSupport {

GameHarness::GameHarness() {
    PrepareTestDevice();
    ResetWorld();
}

GameHarness::~GameHarness() {
    if (m_booted) {
        Shutdown();
    }
    // m_dir is destroyed only after this body ends, so the folder object outlives the shutdown and
    // the path reset.
    ResetWorld();
    Engine::Paths::Reset();
}

void GameHarness::ResetWorld() {
    ResetGameWorld();
}

void GameHarness::Boot() {
    Boot(nullptr);
}

void GameHarness::Boot(const std::function<void()>& beforeStart) {
    if (m_booted) {
        Shutdown();
    }
    // Needed even after Shutdown has reset the world, since a test may have touched singletons or
    // the clock between two boots.
    ResetWorld();
    App::GameOptions options;
    options.dataDir = m_dir.Path();
    options.headless = true;
    App::SetUpGame(options);
    Engine::SceneManager::LoadScene(App::LAUNCH_SCENE);
    // The launch scene loads the main scene on its first frame; the boot object then runs its list
    // while the scene is built and its first frame comes next.
    Engine::Application::RunFrames(1);
    if (beforeStart) {
        beforeStart();
    }
    Engine::Application::RunFrames(1);
    // Set last, so IsBooted() still answers false inside beforeStart.
    m_booted = true;
}

void GameHarness::BootWithTutorialDone() {
    Boot();
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Ftue::FTUE_COMPLETED, 1);
    Shutdown(); // quitting writes the save store
    Boot();
}

void GameHarness::Shutdown() {
    Engine::Application::Shutdown();
    App::TearDownGame();
    ResetWorld();
    m_booted = false;
}

void GameHarness::RunFrames(int64_t frames) {
    Engine::Application::RunFrames(frames);
}

void GameHarness::RunSeconds(double seconds) {
    const double step =
        Engine::Time::GetManualClock() != nullptr ? Engine::Time::GetManualClock()->Step() : 1.0 / 60;
    // Rounds up to whole frames: at 1/60 s a frame, 0.11 s is 6.6 steps and runs 7. The small
    // subtraction keeps a quotient that floating point leaves just above 6 from becoming 7.
    RunFrames(static_cast<int64_t>(std::ceil(seconds / step - 1e-9)));
}

void GameHarness::PressBack() {
    Engine::Input::InjectKeyPress(Engine::Key::ESCAPE);
    RunFrames(1);
}

void GameHarness::Pause() {
    Engine::Application::SetPaused(true);
}
void GameHarness::Resume() {
    Engine::Application::SetPaused(false);
}

} // namespace TestSupport
