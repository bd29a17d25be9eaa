/*
 * Reads and writes whole text files in two steps: a name is first resolved to a path, then ReadAt
 * or WriteAt works on the result. A name that cannot be resolved travels on as nullopt, so both
 * helpers handle the refusal in one place. The public overloads differ only in how they resolve
 * the name.
 */
#include "core/FileUtils.h"

#include "core/Utf8.h"
#include "engine/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Paths.h"

#include <system_error>

namespace Utils {
namespace {

bool IsAbsolute(std::string_view name) {
    // An empty name or one with an embedded NUL does not count as absolute and goes through
    // ResolveInside instead.
    return !name.empty() && name.front() == '/' && name.find('\0') == std::string_view::npos;
}

// An absolute path as given; a relative name inside the persistent data folder, which is only worked
// out (and created) when needed.
std::optional<std::filesystem::path> ResolveName(std::string_view name) {
    if (IsAbsolute(name))
        return std::filesystem::path(name);
    return Engine::Paths::ResolveInside(Engine::Paths::PersistentDataPath(), name);
}

bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload turns a failed query into false instead of an exception.
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> ReadText(const std::filesystem::path& path) {
    auto bytes = Engine::AtomicFile::ReadFile(path);
    if (!bytes)
        return std::nullopt;
    return Core::Utils::Utf8::TextFromBytes(*bytes);
}

std::optional<std::string> ReadAt(const std::optional<std::filesystem::path>& path) {
    if (!path)
        return std::nullopt;
    if (IsFile(*path))
        return ReadText(*path);
    auto withTxt = *path;
    // Appends to the whole name and keeps an existing extension: "a.b" becomes "a.b.txt". The
    // exact name is tried first, so it wins when both files exist.
    withTxt += ".txt";
    if (IsFile(withTxt))
        return ReadText(withTxt);
    return std::nullopt;
}

// The atomic write reports its own failures.
bool WriteAt(const std::optional<std::filesystem::path>& path, std::string_view name, std::string_view text) {
    if (!path) {
        // The name is passed along just for this message, as there is no path to show.
        Engine::Log::Error("FileUtils: not written: \"" + std::string(name) +
                           "\" is not a file name in its folder");
        return false;
    }
    return Engine::AtomicFile::WriteFileAtomically(*path, text);
}

} // namespace

std::optional<std::string> FileUtils::ReadTextFile(const std::string& sFileName) {
    return ReadAt(ResolveName(sFileName));
}

bool FileUtils::WriteTextFile(const std::string& sFilePathAndName, std::string_view sTextContents) {
    return WriteAt(ResolveName(sFilePathAndName), sFilePathAndName, sTextContents);
}

std::optional<std::string> FileUtils::ReadTextFile(const std::filesystem::path& folder,
                                                   std::string_view sFileName) {
    // Skips ResolveName, which would accept an absolute path and so leave the folder.
    return ReadAt(Engine::Paths::ResolveInside(folder, sFileName));
}

bool FileUtils::WriteTextFile(const std::filesystem::path& folder, std::string_view sFileName,
                              std::string_view sTextContents) {
    return WriteAt(Engine::Paths::ResolveInside(folder, sFileName), sFileName, sTextContents);
}

} // namespace Utils
