#pragma once

#include <csignal>
#include <cstdint>
#include <sys/resource.h>

// While it lives, a write that would grow any file of this process past the size given fails at
// once (EFBIG), as on a full disk. Writes inside a file's present size still work. It holds for the
// whole process, so it suits tests that run one per process (as ctest runs them) or on their own.
class DiskFull {
public:
    explicit DiskFull(std::uintmax_t maxFileBytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // Otherwise the kernel stops the process instead of failing the write.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = static_cast<rlim_t>(maxFileBytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFull() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
};
