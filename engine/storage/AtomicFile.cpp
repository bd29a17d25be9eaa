/*
 * Replaces, sets aside and reads whole files through POSIX calls. A write fills a temporary file
 * beside the target, syncs it, renames it over the target and then syncs the folder; that order
 * leaves the old or the new contents under the name after a crash, not a half-written mix. Writes
 * and moves log their failures, while a failed read is reported only by its empty result.
 */
#include "engine/storage/AtomicFile.h"

#include "engine/Log.h"
#include "engine/Time.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

std::atomic<unsigned> s_tempCounter{0};

// Reads errno, so call it straight after the failing call, before another one can overwrite it.
void LogErrno(const char* what, const std::filesystem::path& path, Log::Level level = Log::Level::ERROR) {
    Log::Write(level, std::string("storage: ") + what + " " + path.string() + ": " + std::strerror(errno));
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take only part of the data: if 6 of 10 bytes go out, the next pass sends the
        // other 4.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

bool AtomicFile::SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        LogErrno("cannot open folder", folder, Log::Level::WARNING);
        return false;
    }
    // Syncing a file does not cover its name; the folder entry needs a sync of its own.
    const bool ok = fsync(fd) == 0;
    if (!ok) {
        LogErrno("cannot sync folder", folder, Log::Level::WARNING);
    }
    close(fd);
    return ok;
}

bool AtomicFile::WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    const std::filesystem::path folder = path.parent_path();
    // Unique per process and call, so two writers never share a temporary file.
    const std::filesystem::path temp =
        path.string() + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(s_tempCounter++);
    // O_EXCL makes creation fail if the name already exists, so nothing there is overwritten. The
    // file sits beside the target because rename cannot cross file systems.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        LogErrno("cannot create", temp);
        return false;
    }
    // open masks the mode with the process umask, so 0666 under 022 would become 0644; this sets
    // the requested bits exactly.
    bool ok = fchmod(fd, mode) == 0;
    if (ok && !WriteAll(fd, bytes)) {
        ok = false;
    }
    // Must come before the rename, or a crash could leave the final name on data that never
    // reached the disk.
    if (ok && fsync(fd) != 0) {
        ok = false;
    }
    // Logged before close, which may change errno.
    if (!ok) {
        LogErrno("cannot write", temp);
    }
    if (close(fd) != 0 && ok) {
        LogErrno("cannot close", temp);
        ok = false;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        LogErrno("cannot rename into", path);
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // False here means the new contents are already in place but the folder sync failed, so the
    // rename may not survive a crash.
    return SyncFolder(folder);
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path) {
    // The timestamp is taken once; later attempts only add "-1", "-2" and so on to the same base.
    const std::string base = path.string() + ".corrupt-" + std::to_string(Time::EpochMillis());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        // link() never replaces an existing name, so an earlier copy cannot be lost to a race.
        if (link(path.c_str(), target.c_str()) == 0) {
            // Until this succeeds both names refer to the same file. A failure is only logged, and
            // the target is still returned.
            if (unlink(path.c_str()) != 0) {
                LogErrno("cannot remove after moving aside", path, Log::Level::WARNING);
            }
            SyncFolder(path.parent_path());
            return target;
        }
        if (errno == EEXIST) {
            continue;
        }
        // Hard links may be unsupported (some file systems): fall back to a checked rename.
        std::error_code ec;
        // rename silently replaces an existing target, so a taken name has to be passed over
        // first.
        if (std::filesystem::exists(target, ec)) {
            continue;
        }
        if (rename(path.c_str(), target.c_str()) == 0) {
            SyncFolder(path.parent_path());
            return target;
        }
        LogErrno("cannot move aside", path);
        return std::nullopt;
    }
    Log::Error("storage: cannot move aside " + path.string() + ": too many earlier copies");
    return std::nullopt;
}

// An empty file gives an empty string; no value means it could not be opened or read.
std::optional<std::string> AtomicFile::ReadFile(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string result;
    struct stat info {};
    // The size is only a hint for reserving memory. The loop reads until end of file, so a file
    // that grows or reports size 0 is still read through.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        result.reserve(static_cast<size_t>(info.st_size));
    }
    char buffer[65536];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        result.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return result;
}

} // namespace Engine
