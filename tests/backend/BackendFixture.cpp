/*
 * Gives each backend test its own engine world: paths, key-value store and credential store open
 * on the fixture's temporary folder, with a loopback back end that starts before the world and
 * stops after it. OpenWorld and CloseWorld are the two halves that SetUp, TearDown and the
 * restarts share, so a restart resets application and singletons while the back end keeps running.
 * Time passes in frames: Pump stops on a condition, RunSeconds on the manual clock.
 */
#include "tests/backend/BackendFixture.h"

#include "backend/ResponseObjectHandler.h"
#include "backend/Users.h"
#include "core/SingletonRegistry.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "settings/DorixServer.h"
#include "tests/support/NewPlayer.h"
#include "tests/support/Online.h"
#include "tests/support/RunUntil.h"

#include <cstdlib>

namespace {

// Singletons are dropped before the folder changes, so an instance made afterwards starts from the
// new paths and stores.
void OpenWorld(const std::filesystem::path& dir) {
    Engine::Application::ResetForTests();
    Core::Utils::SingletonRegistry::ResetAll();
    Engine::Paths::SetPersistentDataPath(dir);
    Engine::KeyValueStore::OpenCurrent(dir);
    Engine::CredentialStore::OpenCurrent(dir);
}

// Singletons go before the stores close, so one that touches a store while it is destroyed still
// finds it open.
void CloseWorld() {
    Engine::Application::ResetForTests();
    Core::Utils::SingletonRegistry::ResetAll();
    Engine::KeyValueStore::CloseCurrent();
    Engine::CredentialStore::CloseCurrent();
}

} // namespace

void BackendFixture::SetUp() {
    ASSERT_TRUE(TestSupport::StartLiveBackend(m_backend));
    // Cleared here and again in TearDown, so a value from the shell or from an earlier test does
    // not carry over.
    unsetenv(Tarvo::ServerEndpoints::ENV_TEST);
    OpenWorld(m_dir.Path());
}

void BackendFixture::TearDown() {
    CloseWorld();
    Engine::Paths::Reset();
    TestSupport::StopLiveBackend(m_backend);
    unsetenv(Tarvo::ServerEndpoints::ENV_TEST);
}

Tarvo::Server* BackendFixture::Client() {
    return Tarvo::Server::Instance();
}

void BackendFixture::StartGameClientWithPlayer() {
    DorixServer::Instance()->BootStrap();
    const auto created = TestSupport::CreatePlayer([this](const auto& done) { return Pump(done); });
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(created != nullptr);
    Tarvo::Server::Instance()->AuthDetails().SaveAuth(*created);
}

void BackendFixture::Restart() {
    RestartIn(m_dir.Path());
}

void BackendFixture::RestartIn(const std::filesystem::path& dir) {
    CloseWorld();
    OpenWorld(dir);
}

bool BackendFixture::Pump(const std::function<bool()>& done, double realSecondsLimit) {
    return TestSupport::RunUntil(done, realSecondsLimit);
}

// Runs whole frames, so the clock can end a little past the requested time; zero or less runs
// none.
void BackendFixture::RunSeconds(double seconds) {
    const double end = ManualSeconds() + seconds;
    while (ManualSeconds() < end) {
        Engine::Application::RunFrames(1);
    }
}

double BackendFixture::ManualSeconds() const {
    return Engine::Time::GetManualClock()->MonotonicSeconds();
}

std::shared_ptr<Tarvo::Request> BackendFixture::MakeRequest(const std::string& method,
                                                            const std::string& endpoint, JsonTable args) {
    auto request = std::make_shared<Tarvo::Request>();
    request->method = method;
    request->endpoint = endpoint;
    request->requestData.args = std::move(args);
    request->onlyUseCache = false;
    return request;
}
