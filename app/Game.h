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
    // The shared random source starts from this seed (a game replayed); none: from the clock and the
    // device, so no two starts deal alike.
    std::optional<int> seed;
    // For measuring: quit once the first screen of the game has been drawn, and print on exit when
    // that was and the process's CPU time and resident memory.
    bool exitOnFirstScreen = false;
    bool printFigures = false;
    // Print the usage or the version and exit.
    bool help = false;
    bool version = false;
};

// One line per option, for --help and for a bad command line.
inline constexpr const char* USAGE =
    "usage: dorix [OPTION...]\n"
    "  --data-dir DIR  keep the saved game in DIR (default $XDG_DATA_HOME/dorix)\n"
    "  --headless      run without a window\n"
    "  --frames N      run N frames of 1/60 s on a manual clock, then exit\n"
    "  --seed N        start the random draws from seed N, to replay a game\n"
    "  --exit-on-first-screen  quit after the first frame that shows a screen of the game\n"
    "  --print-figures print on exit the first screen's frame and time, CPU time and memory\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n";

// What --print-figures prints, one "name value" a line.
struct RunFigures {
    std::string firstScreen;        // its object's name
    int64_t firstScreenFrame = 0;   // 0: no screen was drawn
    double firstScreenMillis = 0.0; // since the process started
    int64_t frames = 0;             // run in all
    double cpuMillis = 0.0;         // user and system, at the last frame
    int64_t residentKb = 0;         // VmRSS at the last frame
    int64_t peakResidentKb = 0;     // VmHWM at the last frame
};
std::string FormatRunFigures(const RunFigures& figures);

// Reads the command line; none (with a message in error) for a bad one.
std::optional<GameOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// Seeds the shared random source as options say.
void SeedRandom(const GameOptions& options);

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
