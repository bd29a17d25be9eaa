#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace App {

// How the game was asked to run.
struct GameOptions {
    std::filesystem::path dataDir; // empty: the user's data folder
    bool headless = false;
    int64_t frames = 0; // > 0: that many frames on the manual clock, then quit
};

// Reads the command line; none (with a message in error) for a bad one.
std::optional<GameOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// Opens the stores in the data folder and registers the scenes and templates. The launch scene is
// then loaded by Run (or by a test harness).
void SetUpGame(const GameOptions& options);
// Closes the stores.
void TearDownGame();

// The whole run: set-up, the frame loop from the launch scene, tear-down. Returns the exit status.
int RunGame(const GameOptions& options);

inline constexpr const char* LAUNCH_SCENE = "Launch";
inline constexpr const char* MAIN_SCENE = "Main";

} // namespace App
