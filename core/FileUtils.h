#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Utils {

// Whole text files. A relative name is a name inside the persistent data folder and may not climb out
// of it; an absolute path is used as given.
class FileUtils {
public:
    // The text of the file; else, when the name with ".txt" appended is a file, the text of that one;
    // else nullopt. A byte-order mark selects the encoding (UTF-8 without one). Never throws.
    static std::optional<std::string> ReadTextFile(const std::string& sFileName);
    // Creates or replaces the file with the text (UTF-8, no byte-order mark), atomically: a reader
    // sees the old file or the whole new one. False when it cannot be written.
    static bool WriteTextFile(const std::string& sFilePathAndName, std::string_view sTextContents);

    // The same for a name inside the given folder; absolute names and ".." segments are refused.
    static std::optional<std::string> ReadTextFile(const std::filesystem::path& folder,
                                                   std::string_view sFileName);
    static bool WriteTextFile(const std::filesystem::path& folder, std::string_view sFileName,
                              std::string_view sTextContents);
};

} // namespace Utils
