#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace Engine {

// Whole-file reads and writes. A write either leaves the old file or the complete new one, even if
// the process or the machine stops half way: readers never see a partial file.
class AtomicFile {
public:
    // Writes bytes to a unique temporary name in the same folder, syncs it, renames it over path
    // and syncs the folder. The file gets exactly mode (the umask is not applied). False (and a log
    // line naming the file, never its contents) on failure; the old file is then untouched.
    static bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                    mode_t mode = 0600);
    // The whole file, or nullopt when it is missing or unreadable.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);
    // Syncs a folder so that a rename or a new file in it survives a power loss.
    static bool SyncFolder(const std::filesystem::path& folder);
    // Renames a file that cannot be read back to "<name>.corrupt-<epoch ms>" beside it (with "-N"
    // added if that name is taken), so that nothing stored is ever deleted. Returns the new name.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);
};

} // namespace Engine
