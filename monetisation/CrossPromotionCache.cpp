/*
 * Keeps downloaded promotion videos on disk along with a JSON list of their URLs, timestamps and
 * formats. Init reads the list, drops expired entries and then deletes files no entry names.
 * CacheVideo starts a Download routine on the owner for a URL that is not cached, and a finished
 * download writes the file first and the list after it. The in-memory entries are the shared state
 * behind all of this, and the list file is rewritten whole when they change.
 */
#include "monetisation/CrossPromotionCache.h"

#include "backend/JsonList.h"
#include "backend/JsonTable.h"
#include "backend/JsonValue.h"
#include "core/Date.h"
#include "core/JsonSerializer.h"
#include "core/StringExtensions.h"
#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Paths.h"
#include "settings/GameSettings.h"
#include "settings/GameSettingsManager.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace {

// Shared by the routine and the HTTP callback, so the callback still has somewhere to write if the
// routine has already ended.
struct Transfer {
    bool done = false;
    Engine::Net::HttpResponse response;
};

// Unmarks the URL and drops the transfer however the download routine ends, also when its owner
// goes first.
struct DownloadGuard {
    // Held as a shared pointer so that the set is still there when the guard runs after the cache
    // itself is gone.
    std::shared_ptr<std::set<std::string>> downloading;
    std::string url;
    Engine::Net::HttpClient::RequestId request = 0;
    bool finished = false;
    ~DownloadGuard() {
        if (request != 0 && !finished) {
            Engine::Net::HttpClient::Cancel(request);
        }
        downloading->erase(url);
    }
};

// A name that does not resolve inside the data folder becomes one fixed name in that folder, so
// callers get a path under it either way.
std::filesystem::path Inside(std::string_view name) {
    const std::filesystem::path folder = Engine::Paths::PersistentDataPath();
    return Engine::Paths::ResolveInside(folder, name).value_or(folder / "crossPromoInvalid");
}

} // namespace

CrossPromotionCache::CrossPromotionCache(Engine::Behaviour* owner) : m_owner(owner) {}

// Takes the extension from the last path segment, or gives an empty string. "/ads/clip.mp4?v=2.1"
// is cut at the question mark and gives "mp4", while "/v1.2/clip" gives nothing because its dot is
// in an earlier segment. Anything too long or not alphanumeric is refused, as the result goes into
// a file name.
std::string CrossPromotionCache::FormatOf(std::string_view url) {
    std::string_view path = url;
    if (const std::size_t scheme = path.find("://"); scheme != std::string_view::npos) {
        path.remove_prefix(scheme + 3);
        // The host is dropped first, so the dot in a bare host name is not taken for the start of
        // an extension.
        const std::size_t slash = path.find('/');
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash);
    }
    path = path.substr(0, path.find_first_of("?#"));
    const std::size_t slash = path.rfind('/');
    const std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = segment.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    const std::string_view format = segment.substr(dot + 1);
    const bool plain = std::all_of(format.begin(), format.end(),
                                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    if (format.empty() || format.size() > MAX_FORMAT_LENGTH || !plain) {
        return {};
    }
    return std::string(format);
}

// The name depends only on the URL and format, so the path is worked out when needed and not
// stored. It begins with VIDEO_PATH, which is how RemoveStrayFiles recognises the cache's files.
std::filesystem::path CrossPromotionCache::VideoFileOf(const std::string& url, const std::string& format) {
    // The digest and a checked extension: nothing else of the URL reaches the file system.
    std::string name = std::string(VIDEO_PATH) + Core::Utils::StringExtensions::CalculateMD5Hash(url);
    if (!format.empty()) {
        name += "." + format;
    }
    return Inside(name);
}

std::filesystem::path CrossPromotionCache::ListFile() {
    return Inside(LIST_PATH);
}

// Zero or a negative value restores the default. Downloads under way read the limit on each frame,
// so a change applies to them too.
void CrossPromotionCache::SetDownloadLimitSeconds(double seconds) {
    s_downloadLimitSeconds = seconds > 0 ? seconds : DEFAULT_DOWNLOAD_LIMIT_SECONDS;
}

std::int64_t CrossPromotionCache::ExpireTimeSeconds() {
    std::int64_t expireMs = 0;
    if (auto* manager = Tarvo::GameSettingsManager::Instance()) {
        if (const auto& settings = manager->HeldSettings(); settings && settings->crossPromotionSettings) {
            expireMs = settings->crossPromotionSettings->videoCacheExpireTime;
        }
    }
    // The setting is in milliseconds and the result in seconds, so the minimum is scaled up for
    // the comparison. Missing settings leave 0 and so end at the minimum; a longer setting such as
    // 172800999 gives 172800, the remainder being cut off.
    return expireMs < MIN_EXPIRE_TIME_SECONDS * 1000 ? MIN_EXPIRE_TIME_SECONDS : expireMs / 1000;
}

void CrossPromotionCache::Init() {
    m_knowUrls.clear();
    if (std::optional<std::string> text = Engine::AtomicFile::ReadFile(ListFile())) {
        bool ok = false;
        const JsonValue list = OVCore::Utils::JsonSerializer::JsonDecode(*text, ok);
        const JsonList* entries = ok ? list.AsList() : nullptr;
        if (entries == nullptr) {
            Engine::Log::Warning(
                "cross-promotion: the video cache list does not read; the videos are fetched again");
        } else {
            for (const JsonValue& value : *entries) {
                const JsonTable* entry = value.AsTable();
                // One bad entry is skipped without losing the rest. Its video, if there is one,
                // then counts as a stray file.
                if (entry == nullptr || !entry->Get("url").IsString()) {
                    continue;
                }
                CPCacheData data{entry->Get("url").AsString(), entry->Get("timeStamp").AsLong(0), ""};
                // Only an extension that passes the rule again is used in a file name.
                data.format = FormatOf(data.URL);
                m_knowUrls.push_back(std::move(data));
            }
        }
    }
    // Expired entries go first, because RemoveStrayFiles keeps whatever the remaining entries
    // name. A list that did not read leaves no entries, so all the old videos are cleared.
    CleanOutDates();
    RemoveStrayFiles();
}

void CrossPromotionCache::CacheVideo(const std::string& url) {
    // The check also renews the timestamp, so a video that is still asked for does not expire.
    if (url.empty() || IsVideoCached(url, true)) {
        return;
    }
    Engine::Behaviour* owner = m_owner.Get();
    // The download runs as a routine of the owner, so without an active owner nothing starts and a
    // later call has to ask again.
    if (owner == nullptr || !owner->IsActiveAndEnabled()) {
        return;
    }
    owner->StartRoutine(Download(url, FormatOf(url)));
}

// The strings are taken by value because the routine outlives the call that started it.
Engine::Routine CrossPromotionCache::Download(std::string url, std::string format) {
    if (m_downloadingVideos->contains(url)) {
        co_return;
    }
    if (!Engine::Net::Url::IsSecureOrLoopback(url)) {
        Engine::Log::Warning("cross-promotion: refused a video that is not https");
        co_return;
    }
    // Marked only after the refusals above, and the guard follows at once, so each exit from here
    // on unmarks the URL.
    m_downloadingVideos->insert(url);
    DownloadGuard guard{m_downloadingVideos, url};
    ++m_downloadsStarted;
    auto transfer = std::make_shared<Transfer>();
    Engine::Net::HttpRequest request;
    request.url = url;
    request.maxResponseBytes = MAX_VIDEO_BYTES;
    guard.request =
        Engine::Net::HttpClient::Send(std::move(request), [transfer](Engine::Net::HttpResponse&& response) {
            transfer->response = std::move(response);
            transfer->done = true;
        });
    // A download that takes too long is given up; the URL can be fetched again later.
    const double started = Engine::Time::RealtimeSinceStartup();
    while (!transfer->done) {
        // Leaving with the guard unfinished makes its destructor cancel the request.
        if (Engine::Time::RealtimeSinceStartup() - started >= s_downloadLimitSeconds) {
            Engine::Log::Info("cross-promotion: a video download ran out of time");
            co_return;
        }
        co_await Engine::NextFrame{};
    }
    guard.finished = true;
    const Engine::Net::HttpResponse& response = transfer->response;
    if (response.status != 200 || response.bodyTooLarge || response.body.empty()) {
        co_return;
    }
    // The file comes before the entry, so a failed write leaves no entry without a video. If the
    // run stops in between, the next Init removes the file as a stray.
    if (!Engine::AtomicFile::WriteFileAtomically(VideoFileOf(url, format), response.body, 0600)) {
        co_return;
    }
    // Clears any entry for this URL first, so it is listed once.
    RemoveEntries(url);
    m_knowUrls.push_back({url, Core::Utils::Date::GetEpochTimeSeconds(), format});
    WriteList();
}

bool CrossPromotionCache::IsVideoCached(const std::string& url, bool updateTimeStamp) {
    for (std::size_t i = 0; i < m_knowUrls.size();) {
        CPCacheData& entry = m_knowUrls[i];
        if (entry.URL != url) {
            ++i;
            continue;
        }
        std::error_code error;
        if (!std::filesystem::is_regular_file(VideoFileOf(entry.URL, entry.format), error)) {
            // This drops every entry for the URL and leaves the entry reference dangling, so the
            // loop goes on at the same index without touching it.
            RemoveEntries(url);
            WriteList();
            continue;
        }
        if (updateTimeStamp) {
            entry.timeStamp = Core::Utils::Date::GetEpochTimeSeconds();
            WriteList();
        }
        return true;
    }
    return false;
}

std::optional<std::filesystem::path> CrossPromotionCache::GetCachedVideo(const std::string& url) {
    // Passes false so that looking up the path does not extend the video's life. The call also
    // drops an entry whose file has gone, so a path is returned only for a file that was just
    // found.
    if (!IsVideoCached(url, false)) {
        return std::nullopt;
    }
    for (const CPCacheData& entry : m_knowUrls) {
        if (entry.URL == url) {
            return VideoFileOf(entry.URL, entry.format);
        }
    }
    return std::nullopt;
}

void CrossPromotionCache::CleanOutDates() {
    const std::int64_t expiry = ExpireTimeSeconds();
    const std::int64_t now = Core::Utils::Date::GetEpochTimeSeconds();
    bool removed = false;
    // Walks backwards so that an erase shifts only entries already checked. An age equal to the
    // expiry time is kept: with an expiry of 100 seconds, 100 stays and 101 goes.
    for (std::size_t i = m_knowUrls.size(); i-- > 0;) {
        if (now - m_knowUrls[i].timeStamp > expiry) {
            std::error_code error;
            std::filesystem::remove(VideoFileOf(m_knowUrls[i].URL, m_knowUrls[i].format), error);
            m_knowUrls.erase(m_knowUrls.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    if (removed) {
        WriteList();
    }
}

void CrossPromotionCache::RemoveEntries(const std::string& url) {
    std::erase_if(m_knowUrls, [&url](const CPCacheData& entry) { return entry.URL == url; });
}

void CrossPromotionCache::WriteList() const {
    JsonList entries;
    for (const CPCacheData& entry : m_knowUrls) {
        entries.Push(JsonTable{{"url", entry.URL}, {"timeStamp", entry.timeStamp}, {"format", entry.format}});
    }
    if (std::optional<std::string> text =
            OVCore::Utils::JsonSerializer::JsonEncode(JsonValue(std::move(entries)), false)) {
        // A failed write is logged by the writer; the list is rebuilt as videos are fetched again.
        Engine::AtomicFile::WriteFileAtomically(ListFile(), *text, 0600);
    }
}

void CrossPromotionCache::RemoveStrayFiles() const {
    // Videos no entry names (a list lost or left behind by a run that stopped) would stay for ever.
    std::set<std::string> kept;
    for (const CPCacheData& entry : m_knowUrls) {
        kept.insert(VideoFileOf(entry.URL, entry.format).filename().string());
    }
    std::error_code error;
    std::filesystem::directory_iterator it(Engine::Paths::PersistentDataPath(), error);
    // A failure to open or step through the folder ends the pass. A failed removal does not,
    // because a successful increment clears the error again.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The data folder holds other files too, so only regular files with the video prefix are
        // considered.
        if (name.starts_with(VIDEO_PATH) && !kept.contains(name) && it->is_regular_file(error)) {
            std::filesystem::remove(it->path(), error);
        }
    }
}
