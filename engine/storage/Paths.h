#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace Engine {

// The three folders the game reads and writes. Each is worked out once, on first use, and the two
// writable ones are created then. Setters exist for the application (--data-dir) and for tests.
class Paths {
public:
    // Saved data: the --data-dir folder, else $XDG_DATA_HOME/dorix, else ~/.local/share/dorix.
    static std::filesystem::path PersistentDataPath();
    // Throw-away files: $XDG_CACHE_HOME/dorix, else ~/.cache/dorix. Created 0700; never the shared
    // temporary folder, where other users could read or plant files.
    static std::filesystem::path TemporaryCachePath();
    // Read-only data shipped with the game: a setter, else $DORIX_RESOURCE_DIR, else the folder
    // compiled in.
    static std::filesystem::path ResourcePath();

    // A relative path is taken against the current folder at the time of the call.
    static void SetPersistentDataPath(const std::filesystem::path& path);
    static void SetTemporaryCachePath(const std::filesystem::path& path);
    static void SetResourcePath(const std::filesystem::path& path);
    // Forgets every setter and every folder worked out so far (tests).
    static void Reset();

    // folder/name when name is a plain relative name that stays inside folder; nullopt for an
    // empty name, an absolute one, a ".." segment, a NUL byte, or a name that means the folder itself.
    // Lexical only: symbolic links inside our own folders are trusted.
    static std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& folder,
                                                              std::string_view name);

    // Creates folder and any missing parents with mode 0700. False (and a log line) on failure.
    static bool EnsurePrivateFolder(const std::filesystem::path& folder);
};

} // namespace Engine
