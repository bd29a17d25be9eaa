/*
 * Serves byte strings from an in-memory map over GET and counts requests per path, found or not.
 * Put and Remove may run while the server answers, so one mutex covers both maps.
 */
#include "tests/support/loopback/LoopbackAssets.h"

namespace TestSupport {

LoopbackAssets::LoopbackAssets(LoopbackBackend& backend) : m_backend(backend) {
    backend.AddRoute(
        PREFIX, [this](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
            if (received.method != "GET") {
                return std::nullopt;
            }
            // Cannot throw, since the route is only asked for paths starting with the prefix:
            // "assets/pictures/a.png" gives "pictures/a.png".
            const std::string path = received.path.substr(std::string(PREFIX).size());
            std::lock_guard lock(m_mutex);
            const auto it = m_files.find(path);
            if (it == m_files.end()) {
                ++m_misses[path];
                return LoopbackBackend::Reply{404, std::string("not found")};
            }
            ++it->second.hits;
            LoopbackBackend::Reply reply{200, it->second.bytes};
            reply.delayMs = it->second.delayMs;
            return reply;
        });
}

void LoopbackAssets::Put(const std::string& path, std::string bytes, int delayMs) {
    std::lock_guard lock(m_mutex);
    // An existing entry is reused, so replacing a file's bytes keeps its hit count.
    File& file = m_files[path];
    file.bytes = std::move(bytes);
    file.delayMs = delayMs;
}

void LoopbackAssets::Remove(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_files.erase(path);
}

int LoopbackAssets::Hits(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_files.find(path);
    const auto missed = m_misses.find(path);
    // Two requests before Put and three after it give 3 + 2 = 5.
    return (it != m_files.end() ? it->second.hits : 0) + (missed != m_misses.end() ? missed->second : 0);
}

std::string LoopbackAssets::UrlOf(const std::string& path) const {
    return m_backend.BaseUrl() + PREFIX + path;
}

} // namespace TestSupport
