#pragma once

#include "engine/Clock.h"

#include <cstdint>

namespace TestSupport {

// What a simulated launch needs of the device before the first boot: permissions and location as a
// fresh install has them, and English whatever the machine's locale says.
void PrepareTestDevice();

// Drops the engine world, every game singleton and the in-memory state a real launch starts
// without, and leaves the mediation stand-in with no ad fill, so a scripted game is not held up by
// a video offer or covered by a banner unless its test scripts one. The manual clock restarts at
// epochMillis.
void ResetGameWorld(int64_t epochMillis = Engine::ManualClock::DEFAULT_EPOCH_MILLIS);

} // namespace TestSupport
