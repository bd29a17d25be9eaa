#pragma once

#include "engine/Ref.h"
#include "engine/Routine.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Behaviour;
}

// The promotion videos kept in the data folder: one file per URL, named by the URL's digest, and a
// list of the URLs with the time each was last used, so that old ones can go.
class CrossPromotionCache {
public:
    struct CPCacheData {
        std::string URL;
        // Epoch seconds of the last use.
        std::int64_t timeStamp = 0;
        // The file's extension; empty when the URL's path gives no usable one.
        std::string format;
    };

    static constexpr std::int64_t MIN_EXPIRE_TIME_SECONDS = 259200;
    static constexpr const char* LIST_PATH = "crossPromoCachedList";
    static constexpr const char* VIDEO_PATH = "crossPromoCachedVideo";
    static constexpr std::size_t MAX_FORMAT_LENGTH = 5;
    static constexpr std::size_t MAX_VIDEO_BYTES = 16u << 20;
    // Without a download time in the settings a download may take this long.
    static constexpr double DEFAULT_DOWNLOAD_LIMIT_SECONDS = 60.0;

    // Downloads run as routines of owner; they stop with it.
    explicit CrossPromotionCache(Engine::Behaviour* owner);

    // Reads the list file, then drops what is out of date and files that no entry names.
    void Init();
    void CacheVideo(const std::string& url);
    // The local file of a cached URL whose file is there.
    std::optional<std::filesystem::path> GetCachedVideo(const std::string& url);
    bool IsVideoCached(const std::string& url, bool updateTimeStamp);
    // Deletes the entries (and files) not used for longer than the expiry time.
    void CleanOutDates();

    // The extension of the URL's last path segment when it is 1 to 5 ASCII letters or digits, else
    // empty: a query, a fragment or a path that climbs out never reach the file name.
    static std::string FormatOf(std::string_view url);
    static std::filesystem::path VideoFileOf(const std::string& url, const std::string& format);
    static std::filesystem::path ListFile();
    // Seconds a download may take; zero or less restores the default.
    static void SetDownloadLimitSeconds(double seconds);
    static double DownloadLimitSeconds() { return s_downloadLimitSeconds; }
    static std::int64_t ExpireTimeSeconds();

    const std::vector<CPCacheData>& KnownUrls() const { return m_knowUrls; }
    bool IsDownloading(const std::string& url) const { return m_downloadingVideos->contains(url); }
    int DownloadsStarted() const { return m_downloadsStarted; }

private:
    Engine::Routine Download(std::string url, std::string format);
    void RemoveEntries(const std::string& url);
    void WriteList() const;
    void RemoveStrayFiles() const;

    Engine::Ref<Engine::Behaviour> m_owner;
    std::vector<CPCacheData> m_knowUrls;
    // Shared with the download routines, which may be torn down after the cache.
    std::shared_ptr<std::set<std::string>> m_downloadingVideos = std::make_shared<std::set<std::string>>();
    int m_downloadsStarted = 0;

    static inline double s_downloadLimitSeconds = DEFAULT_DOWNLOAD_LIMIT_SECONDS;
};
