/*
 * Runs a private Xvfb as a child process and points this process's environment at it. The
 * constructor looks for the programs, starts the server and reads its display number from a pipe;
 * only when that has worked does it change the environment, and a failure before then leaves the
 * reason in m_problem. xdotool is started as a child too and finds the display through DISPLAY,
 * which it inherits. The destructor stops the server and then puts the environment back.
 */
#include "tests/support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace TestSupport {
namespace {

constexpr int START_TIMEOUT_MS = 20000;
// How long a stopping Xvfb may take before it is killed: one wedged under load must not hold the
// test (and the suite) until ctest's time-out.
constexpr int STOP_TIMEOUT_MS = 5000;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Starts program with args, its output thrown away; -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& args) {
    // argv points into the strings of args, which stay alive until the spawn has returned.
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Blocks until the child ends and reaps it. A child ended by a signal gives -1, so a test for 0
// counts it as failed.
int Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// SIGTERM, then SIGKILL once the stop time-out has passed.
void Stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(STOP_TIMEOUT_MS);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // A return of pid means the child has ended and is reaped; an error other than EINTR means
        // there is nothing to wait for. Otherwise the loop asks again after 10 ms.
        if (done == pid || (done < 0 && errno != EINTR)) {
            return;
        }
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    Wait(pid);
}

} // namespace

std::string VirtualDisplay::MissingPrograms() {
    std::string missing;
    for (const char* program : {"Xvfb", "xdotool"}) {
        if (!OnPath(program)) {
            missing += std::string(missing.empty() ? "" : ", ") + program;
        }
    }
    return missing.empty() ? "" : missing + " not installed (scripts/setup installs them)";
}

VirtualDisplay::VirtualDisplay(int width, int height) {
    m_problem = MissingPrograms();
    if (!m_problem.empty()) {
        return;
    }
    // Xvfb takes the first free display number and writes it to the pipe once it accepts clients.
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        m_problem = "no pipe for Xvfb";
        return;
    }
    // Numbered from 3 up, it cannot be one of the three descriptors that Spawn opens on /dev/null.
    const int inherited = ::fcntl(ready[1], F_DUPFD, 3); // without close-on-exec: Xvfb writes to it
    ::close(ready[1]);
    m_server =
        Spawn({"Xvfb", "-displayfd", std::to_string(inherited), "-screen", "0",
               std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"});
    ::close(inherited);
    // Both of our write ends are closed by now, so if Xvfb dies the read sees end of file instead
    // of waiting out the time-out.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_TIMEOUT_MS);
    while (m_server > 0 && number.find('\n') == std::string::npos) {
        // Worked out afresh on each pass, so several short reads share one START_TIMEOUT_MS.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{ready[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[32];
        const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
        if (got <= 0) {
            break; // Xvfb is gone
        }
        number.append(buffer, static_cast<size_t>(got));
    }
    ::close(ready[0]);
    // A server that started but never answered keeps its pid in m_server, so the destructor still
    // stops it.
    if (m_server <= 0 || number.find('\n') == std::string::npos) {
        m_problem = "Xvfb did not start";
        return;
    }
    // Xvfb ends the number with a newline, which is cut off here: 99 gives ":99".
    m_name = ":" + number.substr(0, number.find('\n'));
    SetEnvironment();
}

VirtualDisplay::~VirtualDisplay() {
    if (m_server > 0) {
        Stop(m_server);
    }
    RestoreEnvironment();
}

void VirtualDisplay::SetEnvironment() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
        const char* value = std::getenv(name);
        // An unset variable and an empty one are kept apart, so that the first is unset again
        // rather than set to nothing.
        m_saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
    }
    ::setenv("DISPLAY", m_name.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void VirtualDisplay::RestoreEnvironment() {
    for (const Saved& saved : m_saved) {
        if (saved.set) {
            ::setenv(saved.name.c_str(), saved.value.c_str(), 1);
        } else {
            ::unsetenv(saved.name.c_str());
        }
    }
    m_saved.clear();
}

bool VirtualDisplay::XdoTool(const std::vector<std::string>& args) const {
    // With no display of our own, DISPLAY is unchanged and xdotool would act on whatever it names.
    if (m_name.empty()) {
        return false;
    }
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = Spawn(command);
    return pid > 0 && Wait(pid) == 0;
}

} // namespace TestSupport
