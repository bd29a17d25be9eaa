/*
 * Delivers pictures by URL as sprites, trying the memory cache, then a disk copy that is young
 * enough, then the network. Work that takes time runs as routines, and each request is registered
 * under its cancel key and the hash of its URL. A routine reports its end only if it can still
 * take that entry out, which is how CancelRequest silences it. Downloaded pictures are put in the
 * memory cache and their original bytes on disk, under the same hash.
 */
#include "core/WebImage.h"

#include "core/RoutineRunner.h"
#include "engine/EndOfFrame.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "engine/render/ImageFile.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Paths.h"
#include "settings/GameSettingsManager.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core::Utils {
namespace {

// FNV-1a: the same value for the same text in every run, as the disk file names need.
std::uint32_t StableHash32(std::string_view text) {
    // The start value and the multiplier below are the constants of 32-bit FNV-1a. Changing either
    // changes the file names, and copies already on disk would no longer be found.
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // Plain char may be signed; without the cast a byte above 127 would flip the upper bits
        // too and give another hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Shared by the routine in GetImage and the completion callback, so the answer has a place to go
// even when the routine has ended after a timeout.
struct Download {
    bool done = false;
    Engine::Net::HttpResponse response;
};

// A cache copy is read only when it is a plain file: a link put in its place is not followed.
std::optional<std::string> ReadPlainFile(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    // The checks use the open descriptor and not the path, so they hold for the very file that is
    // read. The size limit is tested before the memory for it is taken.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > Engine::Net::HttpRequest{}.maxResponseBytes) {
        close(fd);
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    // read may deliver fewer bytes than asked for, so it is repeated until the size is reached. An
    // interrupted call is tried again.
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file ended before the size it had at fstat. It counts as a failure, since
        // the rest of the string would be zero bytes.
        if (n <= 0) {
            close(fd);
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    return bytes;
}

template <typename Callback, typename... Args>
void CallSafely(const Callback& callback, Args&&... args) {
    // An empty callback is allowed, so callers can leave out the ones they do not need.
    if (!callback) {
        return;
    }
    // A caller's failure must not stop the cache's own work.
    try {
        callback(std::forward<Args>(args)...);
    } catch (...) {
    }
}

} // namespace

void WebImage::SetPrefixURL(const std::string& prefix) {
    m_prefixURL = prefix;
}

// Hashes the two halves of the text separately and puts the first in the upper 32 bits: "abcde" is
// split into "ab" and "cde". The value is the key in memory and also the name on disk, so it has
// to stay the same between runs.
std::uint64_t WebImage::GetHashCodeInt64(const std::string& input) {
    const std::size_t half = input.size() / 2;
    const std::uint64_t high = StableHash32(std::string_view(input).substr(0, half));
    const std::uint64_t low = StableHash32(std::string_view(input).substr(half));
    return (high << 32) | low;
}

std::filesystem::path WebImage::CacheFileOf(std::uint64_t key) {
    // Named by the hash only, inside the private (0700) cache folder: nothing of the URL reaches the
    // file system.
    return Engine::Paths::TemporaryCachePath() / ("CACHE" + std::to_string(key));
}

double WebImage::CacheLifetimeSeconds() {
    double settingsSeconds = 0.0;
    if (Tarvo::GameSettingsManager::IsInitialized()) {
        if (Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance()) {
            if (const auto& settings = manager->GetGameSettings()) {
                settingsSeconds = static_cast<double>(settings->imageCacheTimeout / 1000);
            }
        }
    }
    // The setting can only lengthen the lifetime; a value below DEFAULT_CACHE_TIMEOUT has no
    // effect, nor has a missing manager or missing settings.
    return std::max(DEFAULT_CACHE_TIMEOUT, settingsSeconds);
}

void WebImage::Start(Engine::Routine routine) {
    if (RoutineRunner* runner = RoutineRunner::Instance()) {
        runner->Run(std::move(routine));
    }
}

void WebImage::Request(std::string url, SuccessCallback successCallback, FailedCallback failedCallback,
                       ProgressCallback progressCallback, const std::string& cancelKey,
                       float requestTimeout) {
    // The prefix is for relative addresses, taken to be those without "http" anywhere in them. It
    // is added before the hash is made, so a relative and a full spelling of one address share a
    // cache entry.
    if (m_prefixURL && !m_prefixURL->empty() && url.find("http") == std::string::npos) {
        url = *m_prefixURL + url;
    }
    const std::uint64_t key = GetHashCodeInt64(url);
    // Without a cancel key the request ends here, and no callback runs.
    if (cancelKey.empty()) {
        return;
    }
    if (const auto it = s_cachedImages.find(key); it != s_cachedImages.end()) {
        // The cache does not keep sprites alive. If the last user has let this one go, lock gives
        // null and the request goes on to the disk. On a hit both callbacks run before Request
        // returns.
        if (std::shared_ptr<Engine::Sprite> picture = it->second.weakReference.lock()) {
            CallSafely(progressCallback, ProgressResponse{1.0f, true});
            CallSafely(successCallback, ServerImage{picture, true});
            return;
        }
    }
    AddRequest(cancelKey, key);
    const std::filesystem::path file = CacheFileOf(key);
    struct stat info {};
    // lstat looks at the entry itself and not at what a link points to.
    if (lstat(file.c_str(), &info) == 0) {
        // The age counts from the file's last write. A write time in the future gives a negative
        // age, which counts as fresh. A copy that is too old stays until SaveImage replaces it
        // after a successful download.
        const double age = static_cast<double>(Engine::Time::EpochMillis() / 1000 - info.st_mtime);
        if (age < CacheLifetimeSeconds()) {
            Start(LoadImageFromDiskInternal(file, std::move(url), key, std::move(successCallback),
                                            std::move(failedCallback), std::move(progressCallback), cancelKey,
                                            requestTimeout, true));
            return;
        }
    }
    Start(GetImage(std::move(url), key, std::move(successCallback), std::move(failedCallback),
                   std::move(progressCallback), cancelKey, requestTimeout));
}

void WebImage::LoadImageFromDisk(const std::string& filePath, SuccessCallback successCallback, FailedCallback,
                                 ProgressCallback, const std::string& cancelKey) {
    // The key is made from the path as given, before the scheme is cut off. The memory cache is
    // not consulted here, so the file is read on each call.
    const std::uint64_t key = GetHashCodeInt64(filePath);
    std::string path = filePath;
    for (size_t at = path.find("file://"); at != std::string::npos; at = path.find("file://")) {
        path.erase(at, 7);
    }
    AddRequest(cancelKey, key);
    // Only the success callback is used; a file of the caller's is never deleted.
    Start(LoadImageFromDiskInternal(path, {}, key, std::move(successCallback), nullptr, nullptr, cancelKey,
                                    -1.0f, false));
}

// The parameters are taken by value because the routine runs on over several frames, after the
// caller's own strings and callbacks may be gone.
Engine::Routine WebImage::GetImage(std::string url, std::uint64_t key, SuccessCallback success,
                                   FailedCallback failed, ProgressCallback progress, std::string cancelKey,
                                   float requestTimeout) {
    // Request has made this entry already; setting it again changes nothing.
    AddRequest(cancelKey, key);
    if (!Engine::Net::Url::IsSecureOrLoopback(url)) {
        // Waiting a frame keeps the failure callback from running inside the caller's own Request
        // call.
        co_await Engine::NextFrame{};
        if (RemoveRequest(cancelKey, key)) {
            CallSafely(failed, std::string(REFUSED_ERROR));
        }
        co_return;
    }
    auto download = std::make_shared<Download>();
    Engine::Net::HttpRequest request;
    request.url = url;
    request.maxResponseBytes = MAX_SIZE_BYTES * 16;
    auto fraction = std::make_shared<Engine::Net::HttpProgress>();
    request.progress = fraction;
    const Engine::Net::HttpClient::RequestId transfer =
        Engine::Net::HttpClient::Send(std::move(request), [download](Engine::Net::HttpResponse&& response) {
            download->response = std::move(response);
            download->done = true;
        });
    float elapsed = 0.0f;
    while (true) {
        co_await Engine::NextFrame{};
        elapsed += Engine::Time::DeltaTime();
        // Progress stops as soon as the request is cancelled, although the transfer itself goes
        // on.
        if (progress && IsRegistered(cancelKey, key)) {
            // Whole only once the answer is here: the last bytes may have come before the answer's end.
            CallSafely(progress,
                       ProgressResponse{download->done ? 1.0f : std::min(fraction->Fraction(), 0.99f),
                                        download->done});
        }
        // Tested before the time limit, so an answer that arrives in the frame in which the limit
        // passes is still used.
        if (download->done) {
            const Engine::Net::HttpResponse& response = download->response;
            if (response.status != 200 || response.bodyTooLarge) {
                if (RemoveRequest(cancelKey, key)) {
                    // Status 0 comes with the client's own message; otherwise the text is built
                    // from the code, such as "HTTP 404".
                    CallSafely(failed, response.status == 0 ? response.message
                                                            : "HTTP " + std::to_string(response.status));
                }
                co_return;
            }
            std::optional<Engine::PixelBuffer> pixels = Engine::ImageFile::Decode(response.body);
            if (!pixels) {
                // Never cached: a body that does not decode would come back from disk as a blank.
                if (RemoveRequest(cancelKey, key)) {
                    CallSafely(failed, std::string(DECODE_ERROR));
                }
                co_return;
            }
            FinaliseTexture(key, Engine::Sprite::FromPixels(std::move(*pixels)), success, cancelKey);
            // The bytes are saved as received and not encoded again from the pixels. They are
            // moved out only now because the decoding above still needed them.
            Start(SaveImage(std::move(download->response.body), key));
            co_return;
        }
        // Exactly -1 switches the time limit off. With a limit of 0 the request fails in the first
        // frame with a positive delta, unless the answer is already there.
        if (requestTimeout != -1.0f && elapsed > requestTimeout) {
            // Nothing would use the result any more.
            Engine::Net::HttpClient::Cancel(transfer);
            if (RemoveRequest(cancelKey, key)) {
                CallSafely(failed, std::string(TIMEOUT_ERROR));
            }
            co_return;
        }
    }
}

Engine::Routine WebImage::LoadImageFromDiskInternal(std::filesystem::path path, std::string url,
                                                    std::uint64_t key, SuccessCallback success,
                                                    FailedCallback failed, ProgressCallback progress,
                                                    std::string cancelKey, float requestTimeout,
                                                    bool deleteDamaged) {
    // The counter is shared with SaveImage and limits how many disk operations hold a slot at
    // once. Nothing is awaited between this test and the increment, so two routines cannot take
    // the same last slot.
    while (s_IO_OperationsCounter >= MAX_IO_OPERATIONS_PER_FRAME) {
        co_await Engine::EndOfFrame{};
    }
    ++s_IO_OperationsCounter;
    ++s_IO_OperationsStarted;
    const std::optional<std::string> bytes = ReadPlainFile(path);
    std::optional<Engine::PixelBuffer> pixels = bytes ? Engine::ImageFile::Decode(*bytes) : std::nullopt;
    if (pixels) {
        FinaliseTexture(key, Engine::Sprite::FromPixels(std::move(*pixels)), success, cancelKey);
    } else if (deleteDamaged) {
        // A copy that cannot be read or decoded is not delivered as a blank picture: it goes, and
        // the picture is fetched again for the same request.
        unlink(path.c_str());
        Engine::Log::Warning("image cache: a damaged copy was removed and is fetched again");
        // A request cancelled in the meantime is not fetched again. The new download uses the same
        // key and cancel key, so for the caller it is still one request.
        if (IsRegistered(cancelKey, key)) {
            Start(GetImage(std::move(url), key, std::move(success), std::move(failed), std::move(progress),
                           cancelKey, requestTimeout));
        }
    }
    // The slot is held to the end of the frame, which spreads many loads over several frames.
    // There is no earlier way out after the increment, so each slot taken is given back.
    co_await Engine::EndOfFrame{};
    --s_IO_OperationsCounter;
}

// The routine owns its bytes, as it may wait several frames for a slot after the download has been
// released.
Engine::Routine WebImage::SaveImage(std::string bytes, std::uint64_t key) {
    while (s_IO_OperationsCounter >= MAX_IO_OPERATIONS_PER_FRAME) {
        co_await Engine::EndOfFrame{};
    }
    ++s_IO_OperationsCounter;
    ++s_IO_OperationsStarted;
    // A temporary file renamed into place: a reader never sees half a picture, and a link at the
    // name is replaced rather than followed.
    Engine::AtomicFile::WriteFileAtomically(CacheFileOf(key), bytes, 0600);
    co_await Engine::EndOfFrame{};
    --s_IO_OperationsCounter;
}

void WebImage::FinaliseTexture(std::uint64_t key, const std::shared_ptr<Engine::Sprite>& picture,
                               const SuccessCallback& success, const std::string& cancelKey) {
    // The entry is taken out before the callback runs, so a callback that asks for the same
    // picture again registers anew and does not lose its entry. The picture is put in the cache
    // even when the request was cancelled.
    if (RemoveRequest(cancelKey, key)) {
        CallSafely(success, ServerImage{picture, false});
    }
    AddImageToCache(key, CacheImage{picture, false, Engine::Time::EpochMillis()});
}

void WebImage::AddImageToCache(std::uint64_t key, CacheImage image) {
    // A sprite still in use keeps its place when a second download of the same URL ends, so later
    // requests go on sharing it. Only an entry whose sprite is gone is replaced.
    const auto it = s_cachedImages.find(key);
    if (it == s_cachedImages.end()) {
        s_cachedImages.emplace(key, std::move(image));
    } else if (it->second.weakReference.expired()) {
        it->second = std::move(image);
    }
}

void WebImage::AddRequest(const std::string& cancelKey, std::uint64_t key) {
    // Two requests with the same cancel key and URL share one entry, and the first to finish takes
    // it.
    s_onGoingRequests[cancelKey][key] = true;
}

// Gives true only to the caller that really took the entry out, and so decides whether the final
// callback may run. An entry can be taken once, so success and failure cannot both be reported for
// it.
bool WebImage::RemoveRequest(const std::string& cancelKey, std::uint64_t key) {
    const auto group = s_onGoingRequests.find(cancelKey);
    if (group == s_onGoingRequests.end()) {
        return false;
    }
    const bool removed = group->second.erase(key) > 0;
    // Groups left empty are dropped, or the map would keep every cancel key ever used.
    if (group->second.empty()) {
        s_onGoingRequests.erase(group);
    }
    return removed;
}

// Looks without taking the entry out, for steps before the end such as progress.
bool WebImage::IsRegistered(const std::string& cancelKey, std::uint64_t key) {
    const auto group = s_onGoingRequests.find(cancelKey);
    return group != s_onGoingRequests.end() && group->second.contains(key);
}

void WebImage::CancelRequest(const std::string& key) {
    // The downloads and disk loads run on (their pictures still reach both caches); only their
    // callbacks are dropped.
    s_onGoingRequests.erase(key);
}

void WebImage::ClearCache() {
    // Only the memory cache is emptied: copies on disk stay, and running requests go on and fill
    // it again.
    s_cachedImages.clear();
}

void WebImage::ResetForTests() {
    s_cachedImages.clear();
    s_onGoingRequests.clear();
    // No disk routine may be under way here, since it would still lower the counter when it ends.
    s_IO_OperationsCounter = 0;
    s_IO_OperationsStarted = 0;
    m_prefixURL.reset();
}

} // namespace Core::Utils
