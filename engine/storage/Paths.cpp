/*
 * Works out where saved data, cached files and resources live, and creates the two writable
 * folders. The getters and setters share one state behind one mutex: a getter fills its slot if it
 * is empty, a setter overwrites the slot, and both hand paths over by value. For data and cache a
 * ready flag records that creation was tried, and a setter or Reset clears it so that the next
 * getter tries again. EnsurePrivateFolder and ResolveInside use none of that state and take no
 * lock.
 */
#include "engine/storage/Paths.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef DORIX_RESOURCE_DIR
#define DORIX_RESOURCE_DIR "resources"
#endif

namespace Engine {
namespace {

constexpr const char* APP_FOLDER = "dorix";

struct PathsState {
    std::mutex mutex;
    std::optional<std::filesystem::path> data;
    std::optional<std::filesystem::path> cache;
    std::optional<std::filesystem::path> resources;
    bool dataReady = false;
    bool cacheReady = false;
};

PathsState& State() {
    static PathsState s;
    return s;
}

// Falls back to the path as given when the current folder can't be read. Normalizing is purely
// textual, so "/a/./b/../c" becomes "/a/c" without touching the disk.
std::filesystem::path Absolute(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path result = std::filesystem::absolute(path, ec);
    return (ec ? path : result).lexically_normal();
}

// The XDG rules ignore a variable that is unset, empty or relative.
std::optional<std::filesystem::path> AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty value starts with its terminating NUL, so the one test for '/' refuses both empty
    // and relative values.
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> HomeFolder() {
    if (auto home = AbsoluteEnv("HOME")) {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // A return of 0 with a null result means the user has no entry, so both are checked. The
    // strings in entry point into buffer, so the folder must be copied into a path before
    // returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/') {
        return std::filesystem::path(result->pw_dir);
    }
    return std::nullopt;
}

// With the variable set to "/x" the result is "/x/dorix"; otherwise a home of "/h" and ".cache"
// give "/h/.cache/dorix".
std::filesystem::path XdgFolder(const char* variable, const char* homeRelative, const char* lastResort) {
    if (auto base = AbsoluteEnv(variable)) {
        return *base / APP_FOLDER;
    }
    if (auto home = HomeFolder()) {
        return *home / homeRelative / APP_FOLDER;
    }
    Log::Warning(std::string("storage: no home folder; using ") + lastResort + " in the current folder");
    return Absolute(lastResort);
}

} // namespace

bool Paths::EnsurePrivateFolder(const std::filesystem::path& folder) {
    const std::filesystem::path target = Absolute(folder);
    std::filesystem::path current;
    // The parts of "/a/b" are "/", "a" and "b", so this tries "/", "/a" and "/a/b" in turn,
    // parents first.
    for (const auto& part : target) {
        current /= part;
        if (mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
            Log::Error("storage: cannot create folder " + current.string() + ": " + std::strerror(errno));
            return false;
        }
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the final target still
    // has to be shown to be a folder.
    struct stat info {};
    if (stat(target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        Log::Error("storage: " + target.string() + " is not a folder");
        return false;
    }
    return true;
}

std::filesystem::path Paths::PersistentDataPath() {
    PathsState& s = State();
    // Held while the folder is created and logged. The mutex is not recursive, so nothing called
    // from here may call back into a Paths getter or setter.
    std::lock_guard lock(s.mutex);
    if (!s.data) {
        s.data = XdgFolder("XDG_DATA_HOME", ".local/share", ".dorix-data");
    }
    if (!s.dataReady) {
        // Once per folder: a failure is logged once, and later file operations report their own.
        EnsurePrivateFolder(*s.data);
        s.dataReady = true;
    }
    return *s.data;
}

std::filesystem::path Paths::TemporaryCachePath() {
    PathsState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.cache) {
        s.cache = XdgFolder("XDG_CACHE_HOME", ".cache", ".dorix-cache");
    }
    if (!s.cacheReady) {
        // Once per folder: a failure is logged once, and later file operations report their own.
        EnsurePrivateFolder(*s.cache);
        s.cacheReady = true;
    }
    return *s.cache;
}

std::filesystem::path Paths::ResourcePath() {
    PathsState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.resources) {
        const char* env = std::getenv("DORIX_RESOURCE_DIR");
        // An empty variable counts as unset. The result is stored, so a relative folder stays tied
        // to the folder that was current at this first call.
        s.resources = Absolute(env != nullptr && env[0] != '\0' ? env : DORIX_RESOURCE_DIR);
    }
    return *s.resources;
}

void Paths::SetPersistentDataPath(const std::filesystem::path& path) {
    PathsState& s = State();
    std::lock_guard lock(s.mutex);
    s.data = Absolute(path);
    s.dataReady = false;
}

void Paths::SetTemporaryCachePath(const std::filesystem::path& path) {
    PathsState& s = State();
    std::lock_guard lock(s.mutex);
    s.cache = Absolute(path);
    s.cacheReady = false;
}

void Paths::SetResourcePath(const std::filesystem::path& path) {
    PathsState& s = State();
    std::lock_guard lock(s.mutex);
    s.resources = Absolute(path);
}

void Paths::Reset() {
    PathsState& s = State();
    std::lock_guard lock(s.mutex);
    s.data.reset();
    s.cache.reset();
    s.resources.reset();
    s.dataReady = false;
    s.cacheReady = false;
}

std::optional<std::filesystem::path> Paths::ResolveInside(const std::filesystem::path& folder,
                                                          std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::filesystem::path relative;
    size_t start = 0;
    // Runs once more when start equals the size, which handles a trailing slash as an empty
    // segment. For "a//./b" the segments are "a", "", "." and "b", giving "a/b".
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view segment = name.substr(start, end - start);
        // Refused even where the result would stay inside, as in "a/../b". Only the exact segment
        // counts, so "..a" is an ordinary name.
        if (segment == "..") {
            return std::nullopt;
        }
        if (!segment.empty() && segment != ".") {
            relative /= std::string(segment);
        }
        start = end + 1;
    }
    // Names such as "." or "./" leave no segment behind and would mean the folder itself.
    if (relative.empty()) {
        return std::nullopt;
    }
    return folder / relative;
}

} // namespace Engine
