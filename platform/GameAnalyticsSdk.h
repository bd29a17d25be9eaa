#pragma once

#include <string>

namespace Platform {

// Desktop stand-in for the game-analytics SDK that the boot object starts. It only remembers that it
// was started (and with which key), so a second start is a no-op; it sends nothing anywhere.
class GameAnalyticsSdk {
public:
    static void Initialize(const std::string& gameKey);
    static bool IsInitialized();
    // Tests start the game more than once in one process.
    static void Reset();
};

} // namespace Platform
