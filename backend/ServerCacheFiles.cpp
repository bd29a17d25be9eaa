/*
 * Turns the cache into snapshot bytes, writes them to the device and reads them back, falling back
 * from the device files to the data shipped with the game. Saving goes through BuildSnapshot,
 * Frame and ProcessFileCacheWrite in that order, and only the last two may run on a worker thread.
 * Loading goes the other way through Unframe and ReadSnapshot, which fill the record and answer
 * maps and put saved requests back into the server's queue. Writers and NukeLocalCache share one
 * lock, so rotating and deleting files cannot overlap.
 */
#include "backend/CacheSnapshotCodec.h"
#include "backend/JSON.h"
#include "backend/QueueItem.h"
#include "backend/Request.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/ServerCache.h"
#include "backend/ServerObjectFactory.h"
#include "core/Compression.h"
#include "core/Debugger.h"
#include "core/SharedSystems.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"

#include <zlib.h>

#include <atomic>
#include <charconv>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

// The cache files. The current snapshot is "tarvo_cache.dat.gz1", the one before it
// "tarvo_cache.dat.gz2". A file is N (4 bytes, little-endian) followed by one gzip stream that
// inflates to exactly N bytes of snapshot. Writing: the new file goes to a temporary name and is
// synced; only then does the current file move to the second place and the new one take its
// name, so a crash at any point leaves a complete file under one of the two names.

namespace Tarvo {
namespace {

namespace fs = std::filesystem;

// The temporary file lives in the same folder as the real ones, so the final rename stays on one
// file system and replaces the name in one step. Writing, loading and NukeLocalCache must agree on
// this suffix, or leftovers would stay behind.
constexpr const char* TEMP_SUFFIX = ".tmp";

fs::path DataFile(const fs::path& folder, const std::string& name) {
    return folder / name;
}

std::string GzName(int number) {
    return std::string(ServerCache::SAVE_CACHE_SERIALIZED_COMPRESSED_GZIP) + std::to_string(number);
}

// Inflates one gzip stream into at most limit bytes; none when it is broken or longer.
std::optional<std::string> InflateBounded(std::string_view data, std::size_t limit) {
    z_stream zs{};
    // Adding 16 to the window size of 15 makes zlib expect a gzip header and trailer. Data without
    // that wrapper is refused, and the trailer's checksum is verified.
    if (inflateInit2(&zs, 15 + 16) != Z_OK) {
        return std::nullopt;
    }
    std::string out;
    // Starts with a guess and doubles up to the limit, so a false length in the frame does not
    // cost its full size at once. For 1000 input bytes and a limit of 10000 the sizes are 4096,
    // 8192, 10000.
    out.resize(std::min<std::size_t>(limit, std::max<std::size_t>(data.size() * 4, 4096)));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::size_t produced = 0;
    int rc = Z_OK;
    while (true) {
        if (produced == out.size()) {
            // A full buffer at the limit is not yet an error, because the gzip trailer may still
            // be unread. The probe succeeds only if the stream ends without using the extra byte.
            // With a limit of 0 the loop comes here on its first pass.
            if (out.size() >= limit) {
                // One byte more than allowed would be a longer stream than the frame said.
                char extra = 0;
                zs.next_out = reinterpret_cast<Bytef*>(&extra);
                zs.avail_out = 1;
                rc = inflate(&zs, Z_NO_FLUSH);
                inflateEnd(&zs);
                if (rc == Z_STREAM_END && zs.avail_out == 1) {
                    out.resize(produced);
                    return out;
                }
                return std::nullopt;
            }
            out.resize(std::min(limit, out.size() * 2));
        }
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        rc = inflate(&zs, Z_NO_FLUSH);
        // This is the total so far, not the output of the last call: a buffer of 4096 with 1000
        // bytes still free gives 3096.
        produced = out.size() - zs.avail_out;
        if (rc == Z_STREAM_END) {
            break;
        }
        // Truncated input ends here too: once it is used up, a call that makes no progress returns
        // Z_BUF_ERROR, so the loop cannot spin.
        if (rc != Z_OK) {
            inflateEnd(&zs);
            return std::nullopt;
        }
    }
    inflateEnd(&zs);
    out.resize(produced);
    return out;
}

// The close comes first in the condition so that it runs even when the sync failed; with the
// operands swapped, a failed sync would leak the descriptor.
bool SyncAndClose(int fd) {
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// Succeeds only when all bytes are written, synced and closed without error. On failure a partial
// file may remain, which the caller has to remove.
bool WriteAll(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than offered, so the loop goes on from where it stopped: if
        // 4096 of 10000 are taken, the next call offers the remaining 5904.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return SyncAndClose(fd);
}

// Absent optional fields are stored as null rather than as empty text, so RequestFromTable can
// tell the two apart and restore them as absent. The keys here and there must stay the same.
JsonTable RequestToTable(const Request& request) {
    auto text = [](const std::optional<std::string>& value) {
        return value ? JsonValue(*value) : JsonValue();
    };
    return JsonTable{{"method", request.method},
                     {"endpoint", text(request.endpoint)},
                     {"uri_object", text(request.uriObject)},
                     {"action", text(request.action)},
                     {"request_hash", text(request.requestHash)},
                     {"utc_offset", request.utcOffset},
                     {"request_data", request.requestData.GenerateHashTable()}};
}

// Tolerates missing or wrongly typed fields: text fields become absent, the method falls back to
// GET and the offset to 0. A damaged entry therefore still gives a request instead of failing the
// load.
std::shared_ptr<Request> RequestFromTable(const JsonTable& table) {
    auto request = std::make_shared<Request>(Request::Restored{});
    auto text = [&](const char* key) -> std::optional<std::string> {
        const JsonValue& value = table.Get(key);
        return value.IsString() ? std::optional<std::string>(value.AsString()) : std::nullopt;
    };
    request->method = text("method").value_or("GET");
    request->endpoint = text("endpoint");
    request->uriObject = text("uri_object");
    request->action = text("action");
    request->requestHash = text("request_hash");
    const JsonValue& offset = table.Get("utc_offset");
    request->utcOffset = offset.IsInt() || offset.IsLong() ? offset.AsLong() : 0;
    if (const JsonTable* data = table.Get("request_data").AsTable()) {
        request->requestData.FromHashtable(*data);
    }
    // BuildSnapshot saves only queued requests with this flag, so without it a restored request
    // that is still waiting at the next save would be lost.
    request->retryRequestFromDisk = true;
    return request;
}

// A restored record, kept on disk from now on.
ServerCache::CacheItemPtr RestoredItem(std::shared_ptr<ServerObjectDocument> record) {
    // BuildSnapshot skips records without this flag, so a restored record would otherwise vanish
    // from the next file written.
    record->SetWriteToDisk(true);
    auto item = std::make_shared<ServerCache::CacheItem>();
    item->objectData = std::move(record);
    // The age of a restored record starts at the moment of loading, not when the server first sent
    // it.
    item->createdTime = Server::DeviceNow();
    return item;
}

// Compares part by part as numbers, so 1.10 is newer than 1.9. Returns -1, 0 or 1 for older, equal
// or newer.
int CompareVersions(std::string_view a, std::string_view b) {
    auto parts = [](std::string_view v) {
        std::vector<long long> out;
        std::size_t start = 0;
        while (start <= v.size()) {
            const std::size_t dot = v.find('.', start);
            const std::string_view part =
                v.substr(start, dot == std::string_view::npos ? v.npos : dot - start);
            long long n = 0;
            // A part that does not start with a number, or is too large for the type, leaves n at
            // 0; for a part like 2b the leading 2 counts.
            std::from_chars(part.data(), part.data() + part.size(), n);
            out.push_back(n);
            if (dot == std::string_view::npos) {
                break;
            }
            start = dot + 1;
        }
        return out;
    };
    const auto pa = parts(a), pb = parts(b);
    for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // A missing part counts as -1, below a written zero, so 1.2 is older than 1.2.0 and not
        // equal to it.
        const long long x = i < pa.size() ? pa[i] : -1;
        const long long y = i < pb.size() ? pb[i] : -1;
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

// Two to four dot-separated decimal numbers; anything else (an empty line, a name) is skipped.
bool IsVersion(std::string_view text) {
    int parts = 1;
    bool digit = false;
    for (char c : text) {
        if (c == '.') {
            if (!digit) {
                return false;
            }
            ++parts;
            digit = false;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit && parts >= 2 && parts <= 4;
}

} // namespace

// Pairs each worker with a flag that it sets as its last step, so the main thread can see which
// ones can be joined without waiting for a file write.
struct ServerCache::PendingWrite {
    std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> writers;
};

// Stores the uncompressed length, lowest byte first, ahead of the gzip data: 300 bytes give the
// header bytes 44, 1, 0, 0. An empty result means that compression failed; a real frame has at
// least the four length bytes.
std::string ServerCache::Frame(const std::string& snapshot) {
    std::string out(4, '\0');
    const auto n = static_cast<std::uint32_t>(snapshot.size());
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    std::optional<std::string> gz = Compression::GZip(snapshot, Compression::FASTEST_LEVEL);
    if (!gz) {
        return {};
    }
    out += *gz;
    return out;
}

// Undoes Frame and gives none unless the length and the stream agree exactly, so callers can move
// on to the next file without looking at the reason.
std::optional<std::string> ServerCache::Unframe(std::string_view bytes) {
    if (bytes.size() < 4) {
        return std::nullopt;
    }
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) {
        raw |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]))
               << (8 * i);
    }
    // Read as signed, a length with its top bit set turns negative and is refused together with
    // those above MAX_SNAPSHOT_BYTES, before anything is inflated.
    const auto n = static_cast<std::int32_t>(raw);
    if (n < 0 || n > MAX_SNAPSHOT_BYTES) {
        return std::nullopt;
    }
    std::optional<std::string> data = InflateBounded(bytes.substr(4), static_cast<std::size_t>(n));
    // InflateBounded stops streams that are too long but accepts shorter ones, so the exact length
    // is checked here: a frame that says 300 around 299 bytes is refused.
    if (!data || data->size() != static_cast<std::size_t>(n)) {
        return std::nullopt;
    }
    return data;
}

// Builds the three tables that ReadSnapshot requires. It also changes the live cache by setting
// write flags, putting records back and populating them, so it has to run on the main thread.
// Answers are handled before records, because that pass decides which further records must be
// written.
std::string ServerCache::BuildSnapshot() {
    JsonTable localCache;
    if (m_server != nullptr) {
        int n = 0;
        for (const auto& item : m_server->GetRequestQueue()) {
            if (item && item->request && item->request->retryRequestFromDisk) {
                // The running number only keeps the keys distinct; the loader ignores the key and
                // reads the table.
                localCache.Set("saved_request_" + std::to_string(n++), RequestToTable(*item->request));
            }
        }
    }
    JsonTable cacheRequests;
    for (const auto& [key, handler] : m_requestCache) {
        if (!handler || !handler->ShouldWriteToDisk()) {
            continue;
        }
        // Puts back records the cache dropped, so the answer is complete in the file.
        for (const auto* ids : {&handler->HitIds(), &handler->HelperIds()}) {
            for (const std::string& id : *ids) {
                if (std::shared_ptr<ServerObjectDocument> record = handler->GetCacheFallbackObject(id)) {
                    record->SetWriteToDisk(true);
                    if (!HasObject(id)) {
                        SetObject(id, record);
                    }
                }
                // The record in the cache may be a different object from the one the handler
                // holds. It is the cached one that the loop over m_cachedObjects writes, so it
                // needs the flag as well.
                if (CacheItemPtr live = GetObject(id); live && live->objectData) {
                    live->objectData->SetWriteToDisk(true);
                }
            }
        }
        cacheRequests.Set(key, handler->GenerateHashTable());
    }
    JsonTable cacheObjects;
    for (const auto& [key, item] : m_cachedObjects) {
        if (!item || !item->objectData || !item->objectData->ShouldWriteToDisk()) {
            continue;
        }
        const std::optional<std::string>& type = item->objectData->objectType;
        if (!type || !ServerObjectFactory::GetType(*type)) {
            continue;
        }
        // A record can still hold its response data unparsed. It is populated first so that the
        // table generated below is made from filled fields.
        if (!item->objectData->IsPopulated() && item->objectData->GetResponseData()) {
            item->objectData->Populate();
        }
        JsonTable record = item->objectData->GenerateHashTable(false);
        // Added by hand beside the record's own fields; ReadSnapshot reads the same key back and
        // treats a missing one as false.
        record.Set("is_temp_object", item->objectData->isTempObject);
        cacheObjects.Set(key, std::move(record));
    }
    JsonTable snapshot{{"cacheObjects", std::move(cacheObjects)},
                       {"cacheRequests", std::move(cacheRequests)},
                       {"localCache", std::move(localCache)}};
    // An encoding failure becomes an empty string, which ProcessFileCacheWrite reports and
    // refuses, leaving the files on the device as they were.
    return CacheSnapshotCodec::Encode(JsonValue(std::move(snapshot))).value_or("");
}

bool ServerCache::ProcessFileCacheWrite(const fs::path& dataPath, const std::string& snapshot) {
    // Held through the whole rotation: two writers working at once would share the temporary name
    // and could move each other's files.
    std::lock_guard lock(*m_cacheWriteLock);
    const std::string framed = snapshot.empty() ? std::string() : Frame(snapshot);
    if (framed.empty()) {
        Engine::Log::Error("Failed to serialize. Reason: the snapshot could not be encoded");
        return false;
    }
    const fs::path current = DataFile(dataPath, GzName(1));
    const fs::path previous = DataFile(dataPath, GzName(2));
    const fs::path temporary = DataFile(dataPath, GzName(1) + TEMP_SUFFIX);
    // Until this write has succeeded neither of the two real files is touched, so a full disk
    // costs only the new snapshot.
    if (!WriteAll(temporary, framed)) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        Engine::Log::Error("Failed to serialize. Reason: could not write " + temporary.filename().string());
        return false;
    }
    std::error_code error;
    // On the first save there is no current file, and renaming a missing one would fail and abort
    // the write.
    if (fs::exists(current, error)) {
        // Replaces the older snapshot. Until the next rename, number 1 does not exist; a crash in
        // between is covered because the loader also tries number 2.
        fs::rename(current, previous, error);
        if (error) {
            Engine::Log::Error("Failed to serialize. Reason: could not move the current cache file aside");
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, current, error);
    if (error) {
        Engine::Log::Error("Failed to serialize. Reason: could not put the new cache file in place");
        return false;
    }
    // The renames change the folder rather than the file contents, which WriteAll has already
    // synced, so the folder is synced separately once both are done.
    Engine::AtomicFile::SyncFolder(dataPath);
    return true;
}

void ServerCache::WriteOutSerializeCache(bool threaded) {
    // Built before any thread starts, since it walks and changes maps that belong to the main
    // thread.
    std::string snapshot = BuildSnapshot();
    const fs::path dataPath = Engine::Paths::PersistentDataPath();
    if (!threaded) {
        ProcessFileCacheWrite(dataPath, snapshot);
        return;
    }
    if (!m_pendingWrite) {
        m_pendingWrite = std::make_shared<PendingWrite>();
    }
    auto& writers = m_pendingWrite->writers;
    // Clears out finished workers on each threaded save so that the list does not grow. A thread
    // must be joined before its object is destroyed, or the program terminates; the flag keeps
    // this join from waiting on a write.
    for (auto it = writers.begin(); it != writers.end();) {
        if (it->second->load()) {
            it->first.join();
            it = writers.erase(it);
        } else {
            ++it;
        }
    }
    // Shared between the list and the worker, so the flag stays valid for whichever of them lets
    // go last.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The worker gets its own copy of the bytes; it touches nothing else of the cache but the lock.
    writers.emplace_back(std::thread([this, dataPath, snapshot = std::move(snapshot), done]() mutable {
                             ProcessFileCacheWrite(dataPath, snapshot);
                             done->store(true);
                         }),
                         done);
}

// Joins finished and unfinished workers alike, and does nothing if no threaded write was ever
// started. The caller must not hold the write lock, because a worker needs it to finish.
void ServerCache::WaitForPendingWrite() {
    if (!m_pendingWrite) {
        return;
    }
    for (auto& [thread, done] : m_pendingWrite->writers) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    m_pendingWrite->writers.clear();
}

// A choice in the key-value store is used once: it is copied to m_fileToLoad and reset to -1,
// which means no choice. Later calls return the member, which may have moved on after failed
// attempts.
int ServerCache::GetFileToLoad() {
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    const int chosen = store.GetInt(FILE_TO_LOAD, -1);
    if (chosen != -1) {
        m_fileToLoad = chosen;
        store.SetInt(FILE_TO_LOAD, -1);
    }
    return m_fileToLoad;
}

// Tries the numbered files first, then the two older names, and stops at the first one that can be
// read. The out parameter lets LoadCache tell a device with no files from one whose files are all
// unreadable.
bool ServerCache::LoadSnapshotFromDevice(bool& deviceFileExisted) {
    const fs::path folder = Engine::Paths::PersistentDataPath();
    std::error_code error;
    // A temporary file is what a write left when it stopped half way; the files it would have
    // replaced are still whole.
    fs::remove(DataFile(folder, GzName(1) + TEMP_SUFFIX), error);
    const bool gz1 = fs::exists(DataFile(folder, GzName(1)), error);
    const bool gz2 = fs::exists(DataFile(folder, GzName(2)), error);
    const bool bz = fs::exists(DataFile(folder, SAVE_CACHE_SERIALIZED_COMPRESSED_BZIP), error);
    const bool dat = fs::exists(DataFile(folder, SAVE_CACHE_SERIALIZED), error);
    deviceFileExisted = gz1 || gz2 || bz || dat;
    auto tryFramed = [&](const fs::path& path) {
        std::optional<std::string> bytes = Engine::AtomicFile::ReadFile(path);
        if (!bytes) {
            return false;
        }
        std::optional<std::string> snapshot = Unframe(*bytes);
        return snapshot && ReadSnapshot(*snapshot);
    };
    if (gz1 || gz2) {
        const int first = GetFileToLoad();
        // Starting from 1 this tries files 1 and 2. Starting from 2 it tries 2 and skips 3 as out
        // of range, and file 1 gets its turn after the loop. Each miss also moves m_fileToLoad on
        // by one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int number = first + attempt;
            if (number >= 1 && number <= 2 && tryFramed(DataFile(folder, GzName(number)))) {
                return true;
            }
            FailedLoad();
        }
        // The first file tried may have been the second one (FILE_TO_LOAD): try the other too.
        if (first == 2 && tryFramed(DataFile(folder, GzName(1)))) {
            return true;
        }
    }
    if (bz && tryFramed(DataFile(folder, SAVE_CACHE_SERIALIZED_COMPRESSED_BZIP))) {
        return true;
    }
    // This name holds bare snapshot bytes without length or compression, so it goes to
    // ReadSnapshot directly and not through Unframe.
    if (dat) {
        if (std::optional<std::string> bytes =
                Engine::AtomicFile::ReadFile(DataFile(folder, SAVE_CACHE_SERIALIZED));
            bytes && ReadSnapshot(*bytes)) {
            return true;
        }
    }
    return false;
}

// Every refusal comes before the first change to the cache, so a file that returns false leaves
// nothing behind and the next one can be tried. Past that point a bad entry is skipped and the
// rest is still loaded.
bool ServerCache::ReadSnapshot(const std::string& snapshot) {
    std::optional<JsonValue> decoded = CacheSnapshotCodec::Decode(snapshot);
    const JsonTable* root = decoded ? decoded->AsTable() : nullptr;
    if (root == nullptr) {
        return false;
    }
    const JsonTable* objects = root->Get("cacheObjects").AsTable();
    const JsonTable* requests = root->Get("cacheRequests").AsTable();
    const JsonTable* local = root->Get("localCache").AsTable();
    if (objects == nullptr || requests == nullptr || local == nullptr) {
        return false;
    }
    for (const auto& [key, value] : *objects) {
        const JsonTable* table = value.AsTable();
        std::shared_ptr<ServerObjectDocument> record =
            table != nullptr ? ServerObjectFactory::CreateFromTable(*table) : nullptr;
        if (!record) {
            Core::Debugging::Debugger::Log("ServerObject has been setup incorrectly!",
                                           Core::Debugging::Debugger::ERROR, SharedSystems::SERVER_CACHE);
            continue;
        }
        record->isTempObject = table->Get("is_temp_object").AsBool(false);
        // Overwrites an entry with the same id, unlike ReadInCachedObjectsJson, which keeps what
        // is already there.
        m_cachedObjects[key] = RestoredItem(record);
    }
    for (const auto& [key, value] : *local) {
        if (const JsonTable* table = value.AsTable()) {
            RequeueRestored(RequestFromTable(*table));
        }
    }
    // Answers come after the records, so the cache is already filled when the handlers, which are
    // tied to it, are loaded.
    for (const auto& [key, value] : *requests) {
        if (const JsonTable* table = value.AsTable()) {
            auto handler = std::make_shared<ResponseObjectHandler>(this);
            handler->LoadFromHashtable(*table, true);
            // Without this flag BuildSnapshot would pass over the restored answer at the next
            // save.
            handler->SetWriteToDisk(true);
            AddRequest(key, handler);
        }
    }
    return true;
}

// The callbacks of the original caller are not part of the saved table, so the two empty static
// functions take their place. Without a server there is no queue, and the request is dropped.
void ServerCache::RequeueRestored(std::shared_ptr<Request> request) {
    if (m_server == nullptr) {
        return;
    }
    m_server->QueueRequest(std::move(request), std::nullopt, &ServerCache::CachedRequestFailed,
                           &ServerCache::CachedRequestSuccess, nullptr, 0, nullptr, -1.f);
}

// Goes through the sources in a fixed order, device snapshot, shipped snapshot, then JSON text,
// and stops at the first snapshot that reads. If none does and there is no text either, the cache
// gains nothing.
void ServerCache::LoadCache() {
    bool deviceFileExisted = false;
    if (LoadSnapshotFromDevice(deviceFileExisted)) {
        return;
    }
    if (deviceFileExisted) {
        // Nothing on the device could be read: start again from what ships with the game.
        NukeLocalCache();
    }
    if (std::optional<std::string> baked =
            Engine::Resources::LoadText(SAVE_BAKED_CACHE_SERIALIZED_RESOURCES)) {
        if (std::optional<std::string> snapshot = Unframe(*baked); snapshot && ReadSnapshot(*snapshot)) {
            return;
        }
    }
    LoadCacheJSON();
}

void ServerCache::LoadCacheJSON() {
    std::optional<std::string> text =
        Engine::AtomicFile::ReadFile(DataFile(Engine::Paths::PersistentDataPath(), SAVE_FILE));
    // The shipped text is used only when the device text cannot be read. Whichever text is taken,
    // an empty or undecodable one ends the load without adding anything.
    if (!text) {
        text = Engine::Resources::LoadText(SAVE_BAKED_CACHE_JSON_RESOURCES);
    }
    if (!text || text->empty()) {
        return;
    }
    bool success = false;
    JsonValue decoded = JSON::JsonDecode(*text, success);
    const JsonTable* root = decoded.AsTable();
    if (!success || root == nullptr) {
        return;
    }
    if (const JsonTable* objects = root->Get("cached_objects").AsTable()) {
        ReadInCachedObjectsJson(*objects);
    }
    if (const JsonTable* queue = root->Get("cached_queue").AsTable()) {
        ReadInLocalCacheJson(*queue);
    }
    if (const JsonTable* requests = root->Get("cached_requests").AsTable()) {
        ReadInCachedRequestsJson(*requests);
    }
}

void ServerCache::ReadInCachedObjectsJson(const JsonTable& table) {
    for (const auto& [key, value] : table) {
        // An entry already in the cache wins over the text, so this pass only fills gaps.
        if (HasObject(key)) {
            continue;
        }
        const JsonTable* document = value.AsTable();
        std::shared_ptr<ServerObjectDocument> record =
            document != nullptr ? ServerObjectFactory::CreateFromTable(*document) : nullptr;
        if (!record) {
            Core::Debugging::Debugger::Log("ServerObject has been setup incorrectly: " + key,
                                           Core::Debugging::Debugger::ERROR, SharedSystems::SERVER_CACHE);
            continue;
        }
        m_cachedObjects[key] = RestoredItem(record);
    }
}

void ServerCache::ReadInLocalCacheJson(const JsonTable& table) {
    for (const auto& [key, value] : table) {
        if (const JsonTable* request = value.AsTable()) {
            RequeueRestored(RequestFromTable(*request));
        }
    }
}

// Does for the JSON text what the last loop of ReadSnapshot does for a snapshot, including the
// write flag that carries the answers into the next saved file.
void ServerCache::ReadInCachedRequestsJson(const JsonTable& table) {
    for (const auto& [key, value] : table) {
        if (const JsonTable* answer = value.AsTable()) {
            auto handler = std::make_shared<ResponseObjectHandler>(this);
            handler->LoadFromHashtable(*answer, true);
            handler->SetWriteToDisk(true);
            AddRequest(key, handler);
        }
    }
}

void ServerCache::NukeLocalCache() {
    m_cachedObjects.clear();
    m_requestCache.clear();
    // Must come before the lock is taken: a worker needs that lock to finish, so joining it while
    // holding the lock would deadlock. Waiting also stops an unfinished write from bringing the
    // files back after they are deleted.
    WaitForPendingWrite();
    std::lock_guard lock(*m_cacheWriteLock);
    const fs::path folder = Engine::Paths::PersistentDataPath();
    std::error_code error;
    // The JSON text file is not in this list, so LoadCacheJSON can still read it after a nuke.
    for (const std::string& name :
         {std::string(SAVE_CACHE_SERIALIZED), std::string(SAVE_CACHE_SERIALIZED_COMPRESSED_BZIP), GzName(1),
          GzName(2), GzName(1) + TEMP_SUFFIX}) {
        fs::remove(DataFile(folder, name), error);
    }
}

std::vector<std::string> ServerCache::DiffVersionsToApply(const std::string& storedVersion) {
    std::vector<std::string> versions;
    std::optional<std::string> text = Engine::Resources::LoadText(DIFF_VERSIONS_RESOURCE);
    if (!text) {
        return versions;
    }
    std::size_t start = 0;
    while (start <= text->size()) {
        const std::size_t end = text->find('\n', start);
        std::string line = text->substr(start, end == std::string::npos ? std::string::npos : end - start);
        // With Windows line ends the carriage return would stay on the line, and IsVersion would
        // refuse it.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (IsVersion(line) && CompareVersions(line, storedVersion) > 0) {
            versions.push_back(line);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return versions;
}

void ServerCache::LoadAndApplyDiff(const std::string& version) {
    // The version names a resource file: only a plain version text may become part of the path.
    if (!IsVersion(version)) {
        return;
    }
    std::optional<std::string> text = Engine::Resources::LoadText(std::string(DIFFS_FOLDER) + version);
    if (!text || text->empty()) {
        return;
    }
    bool success = false;
    JsonValue decoded = JSON::JsonDecode(*text, success);
    const JsonTable* root = decoded.AsTable();
    const JsonTable* objects = root != nullptr ? root->Get("cached_objects").AsTable() : nullptr;
    if (!success || objects == nullptr) {
        return;
    }
    for (const auto& [key, value] : *objects) {
        const JsonTable* table = value.AsTable();
        if (key.empty() || table == nullptr) {
            continue;
        }
        // A known record takes the diff through ParseResponse and stays the same object, so
        // handlers that hold it keep a valid pointer. Unknown ids are created from the table
        // below.
        if (CacheItemPtr item = GetObject(key); item && item->objectData) {
            item->objectData->ParseResponse(*table, true);
            continue;
        }
        std::shared_ptr<ServerObjectDocument> record = ServerObjectFactory::CreateFromTable(*table);
        if (!record) {
            Core::Debugging::Debugger::Log("ServerObject has been setup incorrectly: " + key,
                                           Core::Debugging::Debugger::ERROR, SharedSystems::SERVER_CACHE);
            continue;
        }
        m_cachedObjects.emplace(key, RestoredItem(record));
    }
}

void ServerCache::CleanAndLoadCache(const std::vector<std::string>& objectTypesToKeep,
                                    const std::vector<std::string>& diffsToApplyForFrozen) {
    // With diffs to apply, the whole cache is loaded and objectTypesToKeep plays no part. Each
    // diff goes on top of the previous ones, so the order given decides which value is applied
    // last.
    if (!diffsToApplyForFrozen.empty()) {
        LoadCache();
        for (const std::string& version : diffsToApplyForFrozen) {
            LoadAndApplyDiff(version);
        }
        WriteOutSerializeCache(false);
        return;
    }
    // Records of the kept types from the newest readable file.
    JsonTable kept;
    const fs::path folder = Engine::Paths::PersistentDataPath();
    // The chosen file comes first and may repeat one of the fixed names; that only means a second
    // attempt at a file that could not be read.
    for (const std::string& name : {GzName(GetFileToLoad()), GzName(1), GzName(2),
                                    std::string(SAVE_CACHE_SERIALIZED_COMPRESSED_BZIP)}) {
        std::optional<std::string> bytes = Engine::AtomicFile::ReadFile(DataFile(folder, name));
        std::optional<std::string> snapshot = bytes ? Unframe(*bytes) : std::nullopt;
        std::optional<JsonValue> decoded = snapshot ? CacheSnapshotCodec::Decode(*snapshot) : std::nullopt;
        const JsonTable* root = decoded ? decoded->AsTable() : nullptr;
        const JsonTable* objects = root != nullptr ? root->Get("cacheObjects").AsTable() : nullptr;
        if (objects == nullptr) {
            continue;
        }
        for (const auto& [key, value] : *objects) {
            const std::string& type = value.Get(ServerObjectDocument::OBJECT_TYPE).AsString();
            if (!kept.Contains(key) && std::find(objectTypesToKeep.begin(), objectTypesToKeep.end(), type) !=
                                           objectTypesToKeep.end()) {
                kept.Set(key, value);
            }
        }
        // Only the first readable file counts. Going on would mix in records that the newer
        // snapshot no longer has.
        break;
    }
    // The kept records are already in memory, so the device files can go. They must be gone before
    // LoadCache runs, or it would read the old snapshot again instead of the shipped data.
    NukeLocalCache();
    LoadCache();
    for (const auto& [key, value] : kept) {
        const JsonTable* table = value.AsTable();
        std::shared_ptr<ServerObjectDocument> record =
            table != nullptr ? ServerObjectFactory::CreateFromTable(*table) : nullptr;
        if (!record) {
            Core::Debugging::Debugger::Log("kept server object is not correct: " + key,
                                           Core::Debugging::Debugger::ERROR, SharedSystems::SERVER_CACHE);
            continue;
        }
        // Put in after the load, so a kept record replaces the shipped one with the same id.
        m_cachedObjects[key] = RestoredItem(record);
    }
    // Until this write finishes the kept records exist only in memory, because their files were
    // deleted above; it therefore runs on the calling thread.
    WriteOutSerializeCache(false);
}

} // namespace Tarvo
