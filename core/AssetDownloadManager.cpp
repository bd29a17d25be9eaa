/*
 * Answers a fetch from the packs in memory when it can, and otherwise starts a routine that waits
 * for the pack frame by frame. That routine joins or starts one shared Load per URL and version,
 * which tries the disk copy first and the network second. The load runs as a routine of its own,
 * so a waiter that gives up does not stop it. A finished pack moves into m_bundleLookup and its
 * entry leaves m_loading, while waiters still hold the Load through their own shared pointers.
 */
#include "core/AssetDownloadManager.h"

#include "core/WebImage.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core::AssetDownload {
namespace {

// A cached pack is read only when it is a plain file: a link put in its place is not followed.
std::optional<std::string> ReadPlainFile(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> bytes;
    // Type and size are taken from the open descriptor, not from the path, so they belong to the
    // very file that is read. The size limit is tested before the buffer is allocated.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::size_t>(info.st_size) <= AssetDownloadManager::MAX_PACK_BYTES) {
        std::string data(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        while (got < data.size()) {
            const ssize_t n = read(fd, data.data() + got, data.size() - got);
            // An error or an early end leaves got short of the size, and a partial file is then
            // reported as no file at all.
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (got == data.size()) {
            bytes = std::move(data);
        }
    }
    close(fd);
    return bytes;
}

// Shared by LoadPack and the HTTP callback, so the callback has a valid place to write even if the
// routine is gone by the time the response comes.
struct Transfer {
    bool done = false;
    Engine::Net::HttpResponse response;
};

} // namespace

void AssetDownloadManager::Init() {
    m_bundleLookup.clear();
}

// The key of both maps and the text that is hashed for the disk name: URL u at version 2 becomes
// "u:VERSION-2". Two versions of one URL are therefore separate packs everywhere.
std::string AssetDownloadManager::URLWithVersionNumber(const std::string& url, int version) {
    return url + VERSION_EXTENSION + std::to_string(version);
}

std::filesystem::path AssetDownloadManager::CacheFileOf(const std::string& url, int version) {
    // A hash of URL and version: nothing of the URL reaches the file system.
    const std::uint64_t key = Utils::WebImage::GetHashCodeInt64(URLWithVersionNumber(url, version));
    return Engine::Paths::TemporaryCachePath() / ("PACK" + std::to_string(key));
}

const PackObject* AssetDownloadManager::AssetFromAssetBundle(const Pack& pack, const std::string& assetName) {
    return pack ? pack->Object(assetName) : nullptr;
}

bool AssetDownloadManager::HasPack(const std::string& url, int version) const {
    return m_bundleLookup.contains(URLWithVersionNumber(url, version));
}

void AssetDownloadManager::FetchAsset(const std::string& url, const std::string& assetType, float timeLimit,
                                      const std::string& assetName, AssetSuccess success, Error error,
                                      int version) {
    // On a hit the callback runs inside this call, before FetchAsset returns; otherwise it comes
    // from a routine. Callers must be ready for both orders.
    if (const auto it = m_bundleLookup.find(URLWithVersionNumber(url, version)); it != m_bundleLookup.end()) {
        if (success) {
            success(url, AssetFromAssetBundle(it->second, assetName));
        }
        return;
    }
    StartRoutine(DownloadAndCacheAsset(url, assetType, timeLimit, assetName, std::move(success),
                                       std::move(error), version));
}

void AssetDownloadManager::FetchAssetBundle(const std::string& url, float timeLimit, BundleSuccess success,
                                            Error error, int version) {
    if (const auto it = m_bundleLookup.find(URLWithVersionNumber(url, version)); it != m_bundleLookup.end()) {
        if (success) {
            success(url, it->second);
        }
        return;
    }
    StartRoutine(DownloadAndCacheAssetBundle(url, timeLimit, std::move(success), std::move(error), version));
}

std::shared_ptr<AssetDownloadManager::Load> AssetDownloadManager::StartLoad(const std::string& url,
                                                                            int version) {
    const std::string key = URLWithVersionNumber(url, version);
    // A second fetch of a pack on its way is answered from the same download.
    if (const auto it = m_loading.find(key); it != m_loading.end()) {
        return it->second;
    }
    auto load = std::make_shared<Load>();
    // The entry goes in before the routine starts, because LoadPack erases it at its end. Were a
    // load to finish during StartRoutine, inserting afterwards would leave a finished load in the
    // map for good.
    m_loading.emplace(key, load);
    StartRoutine(LoadPack(url, version, load));
    return load;
}

// The parameters are taken by value because the coroutine lives on across frames, after the
// caller's strings may be gone.
Engine::Routine AssetDownloadManager::LoadPack(std::string url, int version, std::shared_ptr<Load> load) {
    const std::string key = URLWithVersionNumber(url, version);
    const std::filesystem::path file = CacheFileOf(url, version);
    std::string error;
    if (std::optional<std::string> bytes = ReadPlainFile(file)) {
        if (std::optional<ContentPack> pack = ContentPack::Parse(*bytes, error)) {
            load->pack = std::make_shared<const ContentPack>(std::move(*pack));
        } else {
            // A damaged copy is not used: it goes and the pack is downloaded again.
            unlink(file.c_str());
            Engine::Log::Warning("asset cache: a damaged pack copy was removed (" + error + ")");
        }
    }
    // Reached with no pack when the disk copy was missing, unreadable or damaged; a good copy
    // skips the network.
    if (!load->pack) {
        if (!Engine::Net::Url::IsSecureOrLoopback(url)) {
            Engine::Log::Warning("asset cache: refused a pack that is not https");
        } else {
            ++m_downloadsStarted;
            auto transfer = std::make_shared<Transfer>();
            Engine::Net::HttpRequest request;
            request.url = url;
            // The same limit as for the disk read, so a pack accepted here is not later refused
            // from disk for its size.
            request.maxResponseBytes = MAX_PACK_BYTES;
            Engine::Net::HttpClient::Send(std::move(request),
                                          [transfer](Engine::Net::HttpResponse&& response) {
                                              transfer->response = std::move(response);
                                              transfer->done = true;
                                          });
            while (!transfer->done) {
                co_await Engine::NextFrame{};
            }
            const Engine::Net::HttpResponse& response = transfer->response;
            // Another status or an oversized body leaves load->pack empty, which the waiters take
            // as failure.
            if (response.status == 200 && !response.bodyTooLarge) {
                if (std::optional<ContentPack> pack = ContentPack::Parse(response.body, error)) {
                    load->pack = std::make_shared<const ContentPack>(std::move(*pack));
                    // Only a pack that passed the checks is kept on disk.
                    Engine::AtomicFile::WriteFileAtomically(file, response.body, 0600);
                } else {
                    Engine::Log::Warning("asset cache: refused a pack: " + error);
                }
            }
        }
    }
    if (load->pack && !m_bundleLookup.contains(key)) {
        m_bundleLookup.emplace(key, load->pack);
    }
    // Set on failure too, or waiters without a time limit would wait forever. It comes after pack
    // is filled, since AwaitPack reads pack once done is true. Erasing the key lets a later fetch
    // try a failed pack again.
    load->done = true;
    m_loading.erase(key);
}

// A Routine hands back no value here, so the outcome goes into the caller's slot, which stays null
// on failure.
Engine::Routine AssetDownloadManager::AwaitPack(std::string url, float timeLimit, int version,
                                                std::shared_ptr<Pack> result) {
    const double started = Engine::Time::RealtimeSinceStartup();
    // The captured references stay valid across the waits because they point into this coroutine's
    // own frame. A limit of 0 is up at once: the load is still started, but the result stays
    // empty.
    const auto timeUp = [&] {
        return timeLimit >= 0 && Engine::Time::RealtimeSinceStartup() - started >= timeLimit;
    };
    const std::shared_ptr<Load> load = StartLoad(url, version);
    while (!load->done && !timeUp()) {
        co_await Engine::NextFrame{};
    }
    // A limit that passed is a failure even when the pack came in the same frame.
    if (load->done && !timeUp()) {
        *result = load->pack;
    }
}

Engine::Routine AssetDownloadManager::DownloadAndCacheAsset(std::string url, std::string assetType,
                                                            float timeLimit, std::string assetName,
                                                            AssetSuccess success, Error error, int version) {
    auto pack = std::make_shared<Pack>();
    co_await AwaitPack(url, timeLimit, version, pack);
    // The caller waits for one of its two callbacks: a failure is an error, never silence.
    const PackObject* asset = *pack ? AssetFromAssetBundle(*pack, assetName) : nullptr;
    // No pack, a limit passed, an object not found, one without a type and one of another type all
    // end in the same error call, which carries only the URL.
    if (asset == nullptr || !asset->assetType || *asset->assetType != assetType) {
        if (error) {
            error(url);
        }
        co_return;
    }
    // The local slot still owns the pack during the call, so a callback that deletes the bundle
    // does not free it under the asset.
    if (success) {
        success(url, asset);
    }
}

Engine::Routine AssetDownloadManager::DownloadAndCacheAssetBundle(std::string url, float timeLimit,
                                                                  BundleSuccess success, Error error,
                                                                  int version) {
    auto pack = std::make_shared<Pack>();
    co_await AwaitPack(url, timeLimit, version, pack);
    if (!*pack) {
        if (error) {
            error(url);
        }
        co_return;
    }
    if (success) {
        success(url, *pack);
    }
}

// Drops only the copy in memory. The disk file stays, so the next fetch can load from it, and
// callers that hold the Pack keep it alive.
bool AssetDownloadManager::DeleteAssetBundle(const std::string& url, int version) {
    return m_bundleLookup.erase(URLWithVersionNumber(url, version)) > 0;
}

bool AssetDownloadManager::DeleteAssetBundle(const Pack& pack) {
    auto found = m_bundleLookup.end();
    for (auto it = m_bundleLookup.begin(); it != m_bundleLookup.end(); ++it) {
        // Matched by identity, not by content. Each load creates its own pack and stores it under
        // one key, so at most one entry fits; a null pack fits none, as only loaded packs are
        // stored.
        if (it->second == pack) {
            found = it;
        }
    }
    if (found == m_bundleLookup.end()) {
        return false;
    }
    m_bundleLookup.erase(found);
    return true;
}

} // namespace Core::AssetDownload
