#pragma once

#include "engine/Routine.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Core::Utils {

struct ProgressResponse {
    float progress = 0.0f;
    bool isDone = false;
};

// Pictures from the network with two caches: weak references in memory by URL, and the downloaded
// bytes on disk. Every request is registered under a cancel key so that its owner can drop its
// callbacks; disk reads and writes are held to five a frame. Main thread; the work runs in routines
// on the routine runner.
class WebImage {
public:
    struct ServerImage {
        std::shared_ptr<Engine::Sprite> texture;
        bool isCached = false;
    };
    struct CacheImage {
        std::weak_ptr<Engine::Sprite> weakReference;
        bool isCached = false;
        std::int64_t timeStamp = 0;
    };
    using SuccessCallback = std::function<void(const ServerImage&)>;
    using FailedCallback = std::function<void(const std::string& error)>;
    using ProgressCallback = std::function<void(const ProgressResponse&)>;

    static constexpr double DEFAULT_CACHE_TIMEOUT = 4320.0;
    static constexpr int MAX_IO_OPERATIONS_PER_FRAME = 5;
    static constexpr std::size_t MAX_SIZE_BYTES = 1048576;
    static constexpr std::size_t ANALYTICS_TRIGGER_SIZE_DEFAULT = 204800;
    static constexpr const char* DEFAULT_URL_CANCEL_KEY = "default_url";
    static constexpr const char* DEFAULT_DISK_CANCEL_KEY = "default_disk";
    static constexpr const char* TIMEOUT_ERROR = "timeout";
    static constexpr const char* DECODE_ERROR = "the picture does not decode";
    static constexpr const char* REFUSED_ERROR = "only https (or http to this machine) is fetched";

    static void SetPrefixURL(const std::string& prefix);
    // requestTimeout in seconds of game time; -1 for none. An empty cancel key drops the request.
    static void Request(std::string url, SuccessCallback successCallback, FailedCallback failedCallback,
                        ProgressCallback progressCallback,
                        const std::string& cancelKey = DEFAULT_URL_CANCEL_KEY, float requestTimeout = -1.0f);
    static void LoadImageFromDisk(const std::string& filePath, SuccessCallback successCallback,
                                  FailedCallback failedCallback, ProgressCallback progressCallback,
                                  const std::string& cancelKey = DEFAULT_DISK_CANCEL_KEY);
    static void CancelRequest(const std::string& key);
    // Empties the memory cache; the disk cache stays.
    static void ClearCache();

    static std::uint64_t GetHashCodeInt64(const std::string& input);
    // The disk copy of a URL key, inside the private cache folder.
    static std::filesystem::path CacheFileOf(std::uint64_t key);

    // For tests and measurements.
    static int IOOperationsInUse() { return s_IO_OperationsCounter; }
    static std::uint64_t IOOperationsStarted() { return s_IO_OperationsStarted; }
    static bool IsRegistered(const std::string& cancelKey, std::uint64_t key);
    // Forgets every cache entry, registration and the prefix (the disk cache stays).
    static void ResetForTests();

private:
    static Engine::Routine GetImage(std::string url, std::uint64_t key, SuccessCallback success,
                                    FailedCallback failed, ProgressCallback progress, std::string cancelKey,
                                    float requestTimeout);
    static Engine::Routine LoadImageFromDiskInternal(std::filesystem::path path, std::string url,
                                                     std::uint64_t key, SuccessCallback success,
                                                     FailedCallback failed, ProgressCallback progress,
                                                     std::string cancelKey, float requestTimeout,
                                                     bool deleteDamaged);
    static Engine::Routine SaveImage(std::string bytes, std::uint64_t key);
    static void FinaliseTexture(std::uint64_t key, const std::shared_ptr<Engine::Sprite>& picture,
                                const SuccessCallback& success, const std::string& cancelKey);
    static void AddImageToCache(std::uint64_t key, CacheImage image);
    static void AddRequest(const std::string& cancelKey, std::uint64_t key);
    static bool RemoveRequest(const std::string& cancelKey, std::uint64_t key);
    static void Start(Engine::Routine routine);
    // Seconds a disk copy stays fresh: the larger of the least lifetime and the settings' value.
    static double CacheLifetimeSeconds();

    static inline std::map<std::uint64_t, CacheImage> s_cachedImages;
    static inline std::map<std::string, std::map<std::uint64_t, bool>> s_onGoingRequests;
    static inline int s_IO_OperationsCounter = 0;
    static inline std::uint64_t s_IO_OperationsStarted = 0;
    static inline std::optional<std::string> m_prefixURL;
};

} // namespace Core::Utils
