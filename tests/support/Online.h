#pragma once

#include <functional>

namespace TestSupport {

class GameHarness;
class LoopbackBackend;

// Starts the loopback back end and points the game's live address at it; false when it did not start.
bool StartLiveBackend(LoopbackBackend& backend);
// Stops the back end and takes the live address away again.
void StopLiveBackend(LoopbackBackend& backend);
// Shuts the game down when it is booted, then stops the back end: in that order, so the game's last
// requests still find their server.
void StopOnline(GameHarness& game, LoopbackBackend& backend);

// The booted game has the player the back end made or knows.
bool IsSignedIn();
// Frames until the game is signed in, then until ready holds (when given), each within realSeconds;
// false when either did not.
bool WaitUntilOnline(GameHarness& game, const std::function<bool()>& ready = nullptr,
                     double realSeconds = 20);

} // namespace TestSupport
