/*
 * Keeps a small map of keys to secret values in memory and mirrors it to one private file. The
 * constructor reads and decodes that file once; reads are then answered from memory, while each
 * change encodes the full map and replaces the file. A change goes to a copy first and becomes the
 * live map only after the write succeeds, so memory and disk agree. One mutex guards the entries
 * of a store, another the shared current store.
 */
#include "engine/storage/CredentialStore.h"

#include "engine/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Paths.h"

#include <charconv>
#include <sys/stat.h>

namespace Engine {
namespace {

// Decode accepts only this exact text, so changing it makes the constructor move existing files
// aside and start empty.
constexpr std::string_view HEADER = "dorix-credentials 1\n";
// Far beyond any key or token; a bigger length can only come from a damaged file.
constexpr size_t MAX_FIELD_BYTES = 1 << 20;

std::mutex s_currentMutex;
std::unique_ptr<CredentialStore> s_current;

// Reads a decimal length up to terminator and drops both from in. With "5 12\n" and a space, out
// is 5 and in becomes "12\n".
bool ReadLength(std::string_view& in, char terminator, size_t& out) {
    const size_t end = in.find(terminator);
    if (end == std::string_view::npos || end == 0) {
        return false;
    }
    const char* first = in.data();
    const auto [ptr, ec] = std::from_chars(first, first + end, out);
    // The ptr test rejects trailing characters, as in "5x". The cap also keeps Decode's keySize +
    // valueSize + 1 far from overflow.
    if (ec != std::errc() || ptr != first + end || out > MAX_FIELD_BYTES) {
        return false;
    }
    in.remove_prefix(end + 1);
    return true;
}

void Tighten(const std::filesystem::path& path, mode_t wanted) {
    struct stat info {};
    // A symbolic link is left alone: chmod would change whatever it points at.
    if (lstat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) &&
        (info.st_mode & 07777) != wanted) {
        if (chmod(path.c_str(), wanted) != 0) {
            Log::Warning("storage: cannot restrict the mode of " + path.string());
        }
    }
}

} // namespace

// One entry "ab" with value "xyz" becomes "2 3\nabxyz\n" after the header. The lengths let keys
// and values contain spaces and newlines.
std::string CredentialStore::Encode(const std::map<std::string, std::string, std::less<>>& entries) {
    std::string out(HEADER);
    for (const auto& [key, value] : entries) {
        out += std::to_string(key.size());
        out += ' ';
        out += std::to_string(value.size());
        out += '\n';
        out += key;
        out += value;
        out += '\n';
    }
    return out;
}

std::optional<std::map<std::string, std::string, std::less<>>> CredentialStore::Decode(std::string_view in) {
    if (!in.starts_with(HEADER)) {
        return std::nullopt;
    }
    in.remove_prefix(HEADER.size());
    std::map<std::string, std::string, std::less<>> entries;
    // A file with only the header is valid and gives an empty map; one bad entry rejects the whole
    // file.
    while (!in.empty()) {
        size_t keySize = 0;
        size_t valueSize = 0;
        // For "2 3\nabxyz\n" the rest after both lengths is "abxyz\n": 6 bytes, with the newline
        // at index 5. The size test must precede the indexing.
        if (!ReadLength(in, ' ', keySize) || !ReadLength(in, '\n', valueSize) ||
            in.size() < keySize + valueSize + 1 || in[keySize + valueSize] != '\n') {
            return std::nullopt;
        }
        entries.insert_or_assign(std::string(in.substr(0, keySize)),
                                 std::string(in.substr(keySize, valueSize)));
        in.remove_prefix(keySize + valueSize + 1);
    }
    return entries;
}

// m_file is built from m_folder, so m_folder must stay declared first in the class.
CredentialStore::CredentialStore(const std::filesystem::path& dataFolder)
    : m_folder(dataFolder / FOLDER_NAME), m_file(m_folder / FILE_NAME) {
    if (Paths::EnsurePrivateFolder(m_folder)) {
        // An older or hand-made folder may be wider than it should be; it is ours, so narrow it.
        Tighten(m_folder, 0700);
    }
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(m_file, ec))) {
        return;
    }
    Tighten(m_file, 0600);
    std::optional<std::string> bytes = AtomicFile::ReadFile(m_file);
    std::optional<std::map<std::string, std::string, std::less<>>> entries;
    if (bytes) {
        entries = Decode(*bytes);
    }
    if (entries) {
        m_entries = std::move(*entries);
        return;
    }
    // The damaged file has to leave this name, or the next successful Set would replace it.
    const auto moved = AtomicFile::MoveAside(m_file);
    Log::Error("storage: credential file " + m_file.string() + " cannot be read; " +
               (moved ? "moved aside to " + moved->string()
                      : std::string("left in place (it could not be moved aside)")) +
               ", starting empty");
}

std::optional<std::string> CredentialStore::Get(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool CredentialStore::Set(std::string_view key, std::string_view value) {
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it != m_entries.end() && it->second == value) {
        return true;
    }
    // Changing a copy means a failed write needs no undo: m_entries is still what the file holds.
    auto next = m_entries;
    next.insert_or_assign(std::string(key), std::string(value));
    if (!WriteLocked(next)) {
        return false;
    }
    m_entries = std::move(next);
    return true;
}

bool CredentialStore::Delete(std::string_view key) {
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return true;
    }
    auto next = m_entries;
    next.erase(std::string(key));
    if (!WriteLocked(next)) {
        return false;
    }
    m_entries = std::move(next);
    return true;
}

// The caller must hold m_mutex. The folder is ensured again because it may have gone since the
// constructor ran.
bool CredentialStore::WriteLocked(const std::map<std::string, std::string, std::less<>>& entries) {
    if (!Paths::EnsurePrivateFolder(m_folder)) {
        return false;
    }
    return AtomicFile::WriteFileAtomically(m_file, Encode(entries), 0600);
}

CredentialStore& CredentialStore::Current() {
    std::lock_guard lock(s_currentMutex);
    if (!s_current) {
        s_current = std::make_unique<CredentialStore>(Paths::PersistentDataPath());
    }
    return *s_current;
}

// The file is read before the lock is taken, so other users of the current store do not wait for
// it. References to the earlier store end here.
CredentialStore& CredentialStore::OpenCurrent(const std::filesystem::path& dataFolder) {
    auto store = std::make_unique<CredentialStore>(dataFolder);
    std::lock_guard lock(s_currentMutex);
    s_current = std::move(store);
    return *s_current;
}

void CredentialStore::CloseCurrent() {
    std::lock_guard lock(s_currentMutex);
    s_current.reset();
}

} // namespace Engine
