#include "core/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the executable through the shell: prefix sets its environment, and a run that does not end
// within the bound counts as a failure rather than a hung suite.
Outcome RunDorix(const std::string& args, const std::string& prefix = "") {
    TestSupport::TempDir dir;
    const std::filesystem::path out = dir.Path() / "out";
    const std::filesystem::path err = dir.Path() / "err";
    const std::string command = prefix + " timeout 60 " + std::string(DORIX_BINARY) + " " + args + " >" +
                                out.string() + " 2>" + err.string();
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(out), ReadAll(err)};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(DorixExecutableTest, HeadlessRunsRecordThePermissionRequestOnce) {
    TestSupport::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    ASSERT_EQ(RunDorix("--headless --frames 3 --data-dir " + data).status, 0);
    ASSERT_EQ(RunDorix("--headless --frames 3 --data-dir " + data).status, 0);
    Engine::KeyValueStore store(dir.Path() / "data" / Engine::KeyValueStore::FILE_NAME);
    EXPECT_EQ(store.GetInt("permissions_asked"), 1);
}

TEST(DorixExecutableTest, BadArgumentsAreRefusedWithTheUsage) {
    for (const char* args : {"--frames", "--frames 0", "--frames x", "--bogus", "--data-dir", "--seed",
                             "--seed x", "--seed 1.5", "--seed 99999999999"}) {
        const Outcome run = RunDorix(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("usage: dorix"), std::string::npos) << args;
        EXPECT_TRUE(run.out.empty()) << args;
    }
}

TEST(DorixExecutableTest, HelpListsEveryOptionOnALineAndVersionPrintsTheVersion) {
    const Outcome help = RunDorix("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.err.empty()) << help.err;
    const std::vector<std::string> lines = Lines(help.out);
    for (const char* option : {"--data-dir DIR", "--headless", "--frames N", "--seed N",
                               "--exit-on-first-screen", "--print-figures", "--help", "--version"}) {
        int found = 0;
        for (const std::string& line : lines) {
            found += line.rfind(std::string("  ") + option + " ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(found, 1) << option << " in\n" << help.out;
    }
    // Help wins over what follows it, even a bad argument.
    EXPECT_EQ(RunDorix("--help --bogus").status, 0);

    const Outcome version = RunDorix("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("dorix ") + Core::Utils::Application::VERSION + "\n");
    EXPECT_TRUE(version.err.empty()) << version.err;
}

// The figures' report: a fresh game's first screen is the tutorial's board, reached within a few
// frames; with it asked for, the run ends there (before the frame limit) and still says so.
TEST(DorixExecutableTest, FiguresNameTheFirstScreenAndTheMemory) {
    const struct {
        const char* args;
        bool endsOnFirstScreen;
    } cases[] = {{"--headless --print-figures --frames 30", false},
                 {"--headless --print-figures --exit-on-first-screen --frames 100000", true}};
    for (const auto& [args, endsOnFirstScreen] : cases) {
        TestSupport::TempDir dir;
        const Outcome run = RunDorix(std::string(args) + " --data-dir " + (dir.Path() / "data").string());
        ASSERT_EQ(run.status, 0) << args << "\n" << run.err;
        std::map<std::string, std::string> figures;
        for (const std::string& line : Lines(run.out)) {
            const auto space = line.find(' ');
            ASSERT_NE(space, std::string::npos) << line;
            figures[line.substr(0, space)] = line.substr(space + 1);
        }
        EXPECT_EQ(figures["first_screen"], "GameplayScreen") << args;
        const long long frame = std::atoll(figures["first_screen_frame"].c_str());
        EXPECT_GT(frame, 0) << args;
        EXPECT_LT(frame, 30) << args;
        EXPECT_EQ(std::atoll(figures["frames"].c_str()), endsOnFirstScreen ? frame : 30) << args;
        EXPECT_GT(std::atof(figures["first_screen_ms"].c_str()), 0.0) << args;
        EXPECT_GT(std::atof(figures["cpu_ms"].c_str()), 0.0) << args;
        const long long resident = std::atoll(figures["vm_rss_kb"].c_str());
        EXPECT_GT(resident, 1000) << args;
        EXPECT_GE(std::atoll(figures["vm_hwm_kb"].c_str()), resident) << args;
    }
}

// A display number nothing listens on.
std::string UnusedDisplay() {
    for (int n = 990; n < 1100; ++n) {
        const std::string number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + number) &&
            !std::filesystem::exists("/tmp/.X" + number + "-lock")) {
            return ":" + number;
        }
    }
    return ":1099";
}

// Without a display the game neither falls back to a driver that shows nothing nor runs on unseen:
// one line says why, and the status says it failed. Only SDL_VIDEODRIVER may ask for such a driver.
TEST(DorixExecutableTest, WithoutADisplayTheWindowedGameSaysSoInOneLineAndExits) {
    TestSupport::TempDir dir;
    const std::string data = " --data-dir " + (dir.Path() / "data").string();
    // A failed video start leaves a buffer of libdbus's (SDL's session-bus connection) behind at exit;
    // the sanitizer build would report it over the one line.
    const std::string clean = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    const std::string quiet = " ASAN_OPTIONS=detect_leaks=0";
    const struct {
        std::string environment;
        std::string says;
    } cases[] = {
        {clean + " -u DISPLAY" + quiet, "DISPLAY is not set"},
        {clean + quiet + " DISPLAY=" + UnusedDisplay(), "DISPLAY=" + UnusedDisplay() + " cannot be reached"},
    };
    for (const auto& c : cases) {
        const Outcome run = RunDorix(data, c.environment);
        EXPECT_EQ(run.status, 1) << c.environment;
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << c.environment << ":\n" << run.err;
        EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
    // Asked for by name, the offscreen driver runs the game without a display.
    EXPECT_EQ(RunDorix(data + " --frames 5",
                       clean + " -u DISPLAY" + quiet + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy")
                  .status,
              0);
}

} // namespace
