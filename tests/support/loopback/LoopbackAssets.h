#pragma once

#include "tests/support/loopback/LoopbackBackend.h"

#include <map>
#include <mutex>
#include <string>

namespace TestSupport {

// "assets/...": files served as they are (pictures, content packs), with a count of the times each
// was asked for and an optional delay.
class LoopbackAssets : public LoopbackBackend::Feature {
public:
    static constexpr const char* PREFIX = "assets/";

    explicit LoopbackAssets(LoopbackBackend& backend);

    // path without the prefix, e.g. "pictures/a.png"; served at BaseUrl() + "assets/" + path.
    void Put(const std::string& path, std::string bytes, int delayMs = 0);
    void Remove(const std::string& path);
    int Hits(const std::string& path) const;
    std::string UrlOf(const std::string& path) const;

private:
    struct File {
        std::string bytes;
        int delayMs = 0;
        int hits = 0;
    };
    LoopbackBackend& m_backend;
    mutable std::mutex m_mutex;
    std::map<std::string, File> m_files;
    std::map<std::string, int> m_misses;
};

} // namespace TestSupport
