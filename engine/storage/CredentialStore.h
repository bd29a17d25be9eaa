#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Secrets (the back end's creation key, access tokens), kept apart from the key-value store.
//
// Desktop Linux has no platform keystore that every session can rely on, so the protection here is
// by file permissions: one file, mode 0600, inside a 0700 folder "secure" under the data folder,
// readable only by the user who runs the game. Values are never logged, not even on errors.
class CredentialStore {
public:
    static constexpr const char* FOLDER_NAME = "secure";
    static constexpr const char* FILE_NAME = "credentials.dat";

    // Opens (or starts) the store under dataFolder/secure. A file that cannot be read back is moved
    // aside and the store starts empty.
    explicit CredentialStore(const std::filesystem::path& dataFolder);
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    std::optional<std::string> Get(std::string_view key) const;
    // Durable when it returns true; on false nothing changed, in memory or on disk.
    bool Set(std::string_view key, std::string_view value);
    // True when the key is gone (including when it was never there).
    bool Delete(std::string_view key);

    const std::filesystem::path& FilePath() const { return m_file; }

    // The store the game uses. Current() opens it on Paths::PersistentDataPath() if the application
    // has not opened one yet.
    static CredentialStore& Current();
    static CredentialStore& OpenCurrent(const std::filesystem::path& dataFolder);
    static void CloseCurrent();

    // The file format, exposed for tests: a header line, then per entry "<key bytes> <value bytes>\n"
    // followed by the raw key, the raw value and "\n". Any byte may appear in keys and values.
    static std::string Encode(const std::map<std::string, std::string, std::less<>>& entries);
    static std::optional<std::map<std::string, std::string, std::less<>>> Decode(std::string_view bytes);

private:
    bool WriteLocked(const std::map<std::string, std::string, std::less<>>& entries);

    mutable std::mutex m_mutex;
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
    std::map<std::string, std::string, std::less<>> m_entries;
};

} // namespace Engine
