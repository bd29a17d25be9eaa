/*
 * Hands checked links to xdg-open or to a replacement launcher. Open runs IsAllowed first, then
 * copies the current launcher under a mutex and calls the copy unlocked; when none is set it
 * spawns xdg-open. For xdg-open, success means that the process started, not that the page opened.
 */
#include "engine/net/UrlOpener.h"

#include "engine/Log.h"
#include "engine/net/Url.h"

#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Engine::Net {
namespace {

bool SpawnXdgOpen(const std::string& url) {
    std::string program = "xdg-open";
    // argv takes writable char pointers, so the URL is copied into a local string.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Returns an error number, not -1, so anything but 0 is a failure.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    // Reaped in the background so the helper never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

std::mutex& LauncherMutex() {
    static std::mutex mutex;
    return mutex;
}

UrlOpener::Launcher& CurrentLauncher() {
    static UrlOpener::Launcher launcher;
    return launcher;
}

// Only text is folded to lower case, so the prefix must be given in lower case. The folding covers
// ASCII and ignores the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool UrlOpener::IsAllowed(std::string_view url, bool allowMailto) {
    if (url.empty() || url.size() > MAX_URL_LENGTH) {
        return false;
    }
    if (allowMailto && StartsWithNoCase(url, "mailto:")) {
        // "mailto:" is 7 characters long, so a link with nothing after it is refused.
        if (url.size() == 7) {
            return false;
        }
        // Parse needs "://" and would refuse a mailto link, so its byte check is repeated here.
        for (unsigned char c : url) {
            if (c < 0x21 || c >= 0x7F) {
                return false;
            }
        }
        return true;
    }
    const auto parts = Url::Parse(url);
    return parts && parts->scheme == "https";
}

bool UrlOpener::Open(std::string_view url, bool allowMailto) {
    if (!IsAllowed(url, allowMailto)) {
        // The URL itself may be long or hostile; its length is enough to find the caller.
        Log::Warning("UrlOpener: refused a link of " + std::to_string(url.size()) + " bytes");
        return false;
    }
    Launcher launcher;
    {
        std::lock_guard lock(LauncherMutex());
        // The copy is called after the lock is released, so a launcher may call SetLauncher
        // without deadlock.
        launcher = CurrentLauncher();
    }
    const std::string text(url);
    const bool started = launcher ? launcher(text) : SpawnXdgOpen(text);
    if (!started) {
        Log::Warning("UrlOpener: could not start xdg-open");
    }
    return started;
}

UrlOpener::Launcher UrlOpener::SetLauncher(Launcher launcher) {
    std::lock_guard lock(LauncherMutex());
    Launcher previous = std::move(CurrentLauncher());
    CurrentLauncher() = std::move(launcher);
    return previous;
}

} // namespace Engine::Net
