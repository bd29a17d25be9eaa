/*
 * Ties a loopback back end to the game through an environment variable that holds its address, and
 * waits for sign-in by running frames.
 */
#include "tests/support/Online.h"

#include "backend/PlayerHandler.h"
#include "backend/ServerEndpoints.h"
#include "tests/support/GameHarness.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackBackend.h"

#include <cstdlib>

namespace TestSupport {

bool StartLiveBackend(LoopbackBackend& backend) {
    // A result of zero or less means no server, and the variable is then left untouched.
    if (backend.Start() <= 0) {
        return false;
    }
    setenv(Tarvo::ServerEndpoints::ENV_LIVE, backend.BaseUrl().c_str(), 1);
    return true;
}

void StopLiveBackend(LoopbackBackend& backend) {
    backend.Stop();
    unsetenv(Tarvo::ServerEndpoints::ENV_LIVE);
}

void StopOnline(GameHarness& game, LoopbackBackend& backend) {
    if (game.IsBooted()) {
        game.Shutdown();
    }
    StopLiveBackend(backend);
}

bool IsSignedIn() {
    return PlayerHandler::HasAuthPlayer();
}

bool WaitUntilOnline(GameHarness& game, const std::function<bool()>& ready, double realSeconds) {
    // ready is not asked before sign-in, and its wait gets a fresh realSeconds: with 20, both may
    // take 40.
    return RunUntil(game, IsSignedIn, realSeconds) && (!ready || RunUntil(game, ready, realSeconds));
}

} // namespace TestSupport
