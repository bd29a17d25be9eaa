/*
 * Runs an HTTP server on its own thread and turns each request into a Received, which Handle
 * answers from the first source that has a reply: the script, the queued replies, the signature
 * check, the feature routes, the players, then the stored documents. Tests change those sources
 * from their own thread while handlers run, so one non-recursive mutex guards them, and it is
 * released before a script or route is called. Players live in a map that is loaded from SQLite at
 * construction and written back on each change when a file is set.
 */
#include "tests/support/loopback/LoopbackBackend.h"

#include "backend/Crypto.h"
#include "backend/JSON.h"

#include <httplib.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace TestSupport {
namespace {

// The steady clock keeps differences between arrival times right even if the system clock is
// changed during a test.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Gives two lower-case digits per byte, high half first: the byte 0xAF becomes "af", and 4 bytes
// make 8 characters.
std::string RandomHex(int bytes) {
    std::vector<unsigned char> raw(static_cast<std::size_t>(bytes));
    RAND_bytes(raw.data(), bytes);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out.push_back(HEX[c >> 4]);
        out.push_back(HEX[c & 0xF]);
    }
    return out;
}

// Applied to request paths, route prefixes and document keys alike, so "//dorix/levels-new" and
// "dorix/levels-new" compare equal. Slashes inside or at the end stay, and a path of slashes alone
// becomes empty.
std::string StripSlashes(std::string path) {
    while (!path.empty() && path.front() == '/') {
        path.erase(path.begin());
    }
    return path;
}

// The players file with its table made; null when none is set or it cannot be opened.
sqlite3* OpenPlayers(const std::string& file) {
    if (file.empty()) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS players (id TEXT PRIMARY KEY, creation_key TEXT, document TEXT)",
                 nullptr, nullptr, nullptr);
    return db;
}

} // namespace

// No lock is needed for loading, because no server thread exists until Start.
LoopbackBackend::LoopbackBackend(std::filesystem::path playersFile) : m_playersFile(std::move(playersFile)) {
    LoadPlayers();
    InstallFeatures();
}

void LoopbackBackend::AddRoute(std::string pathPrefix, Route route) {
    std::lock_guard lock(m_mutex);
    m_routes.emplace_back(StripSlashes(std::move(pathPrefix)), std::move(route));
}

std::optional<std::int64_t> LoopbackBackend::CurrentServerTime() const {
    std::lock_guard lock(m_mutex);
    // The callback runs with the mutex held, so it must not call back into this object, which
    // would deadlock.
    return m_serverTime ? std::optional<std::int64_t>(m_serverTime()) : std::nullopt;
}

LoopbackBackend::~LoopbackBackend() {
    // Must come before the members are destroyed: handlers on the server's threads use the
    // features, routes and players until the join is done.
    Stop();
}

// Binds first and listens on a second thread, so the port is known and requests are accepted by
// the time this returns. A failed bind returns -1 and leaves no server. Call Stop before starting
// again, since assigning to a std::thread that is still joinable ends the process.
int LoopbackBackend::Start(int port, const std::string& host) {
    m_server = std::make_unique<httplib::Server>();
    // One request a connection, so stopping never waits on an idle kept-alive connection.
    m_server->set_keep_alive_max_count(1);
    // Set before the thread starts, so handlers can read it without the lock.
    m_startSeconds = SteadySeconds();
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Received received;
        received.method = req.method;
        received.path = StripSlashes(req.path);
        received.rawPath = req.path;
        received.body = req.body;
        received.contentType = req.get_header_value("Content-Type");
        received.receivedAtSeconds = SteadySeconds() - m_startSeconds;
        if (received.method == "GET" || received.method == "HEAD") {
            for (const auto& [key, value] : req.params) {
                received.payload.Set(key, value);
            }
        } else {
            // A body that is not a JSON table leaves the payload empty instead of failing the
            // request.
            const JsonValue body = JSON::JsonDecode(req.body);
            if (const JsonTable* table = body.AsTable()) {
                received.payload = *table;
            }
            // Has to follow the copy of the body, which replaces the whole payload and would wipe
            // the id.
            if (req.has_param("auth_player_id")) {
                received.payload.Set("auth_player_id", req.get_param_value("auth_player_id"));
            }
        }
        received.authPlayerId = received.payload.Get("auth_player_id").AsString();
        const std::string data = received.payload.Get("request_data").AsString();
        // request_data is itself JSON text inside the payload, so it is decoded a second time to
        // reach "args".
        const JsonValue decodedData = JSON::JsonDecode(data);
        if (const JsonTable* args = decodedData.Get("args").AsTable()) {
            received.args = *args;
        }
        received.hasHash = received.payload.Contains("request_data_hash");
        if (received.hasHash) {
            std::lock_guard lock(m_mutex);
            auto it = m_players.find(received.authPlayerId);
            // The HMAC is taken over the request_data text exactly as received; encoding the
            // decoded value again could change spacing or key order and break the match. An
            // unknown player leaves the signature invalid, as there is no key to check it with.
            received.hashValid =
                it != m_players.end() && Core::Utils::Crypto::GetHMAC(it->second.creationKey, data) ==
                                             received.payload.Get("request_data_hash").AsString();
        }
        Reply reply = Handle(received);
        // The sleep comes after Handle has released its locks, so a slow reply holds up its own
        // request and not the others.
        if (reply.delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        }
        if (reply.closeWithoutAnswer) {
            // A content provider that returns false makes httplib give up the response, which the
            // client sees as a broken connection after the headers.
            res.set_chunked_content_provider("application/json",
                                             [](size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.status = reply.httpStatus;
        res.set_content(reply.body.value_or(""), "application/json");
    };
    // An exception thrown by a script or route ends up here and becomes a 500, with its message on
    // stderr. An exception_ptr can only be inspected by rethrowing it, and the last catch keeps
    // other exception types from escaping.
    m_server->set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "loopback back end: %s\n", e.what());
            } catch (...) {
            }
            res.status = 500;
        });
    // One handler takes every path for these methods, because the choice of endpoint is made in
    // Handle and not by httplib.
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Delete(".*", handler);
    m_server->Put(".*", handler);
    // Both ways of binding are brought to one result, the port or a value that is not positive:
    // asking for 8080 gives 8080, or -1 when it is taken.
    m_port = port == 0 ? m_server->bind_to_any_port(host) : (m_server->bind_to_port(host, port) ? port : -1);
    if (m_port <= 0) {
        m_server.reset();
        return -1;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() before the loop runs would be lost and the thread would listen for ever.
    while (!m_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return m_port;
}

// The order matters: stop makes the listening call return, join waits for the thread that is still
// using the server, and only then is the server destroyed. A second call, or one without Start,
// does nothing. Recorded requests and players are kept.
void LoopbackBackend::Stop() {
    if (m_server) {
        m_server->stop();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_server.reset();
}

std::string LoopbackBackend::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

std::vector<LoopbackBackend::Received> LoopbackBackend::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t LoopbackBackend::RequestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void LoopbackBackend::ClearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void LoopbackBackend::PushReply(Reply reply) {
    // Replies form a queue: each is used for one request, oldest first, whatever path that request
    // has.
    std::lock_guard lock(m_mutex);
    m_replies.push_back(std::move(reply));
}

void LoopbackBackend::SetScript(Script script) {
    std::lock_guard lock(m_mutex);
    m_script = std::move(script);
}

void LoopbackBackend::SetFreeze(bool freeze) {
    std::lock_guard lock(m_mutex);
    m_freeze = freeze;
}

void LoopbackBackend::SetServerTime(std::function<std::int64_t()> now) {
    std::lock_guard lock(m_mutex);
    m_serverTime = std::move(now);
}

void LoopbackBackend::SetDocuments(const std::string& path, JsonTable resources) {
    std::lock_guard lock(m_mutex);
    m_documents[StripSlashes(path)] = std::move(resources);
}

std::optional<std::string> LoopbackBackend::CreationKeyOf(const std::string& playerId) const {
    std::lock_guard lock(m_mutex);
    auto it = m_players.find(playerId);
    return it == m_players.end() ? std::nullopt : std::optional<std::string>(it->second.creationKey);
}

std::size_t LoopbackBackend::PlayerCount() const {
    std::lock_guard lock(m_mutex);
    return m_players.size();
}

// The code and message are the back end's own status inside the body, separate from the HTTP
// status: an unknown document is sent as HTTP 200 with code 404 in here.
std::string LoopbackBackend::Envelope(int code, const std::string& message, const JsonTable& resources,
                                      std::optional<std::int64_t> time) {
    JsonTable inner{{"status", JsonTable{{"code", code}, {"message", message}}}, {"resources", resources}};
    if (time) {
        inner.Set("time", *time);
    }
    // Encoded twice on purpose: the inner table becomes text, and that text becomes the string
    // value of "response", so a client has to decode twice as well.
    return JSON::JsonEncode(JsonTable{{"response", JSON::JsonEncode(inner).value_or("{}")}}).value_or("{}");
}

std::string LoopbackBackend::Success(const JsonTable& resources, std::optional<std::int64_t> time) {
    return Envelope(200, "OK", resources, time);
}

// Reads m_freeze without locking, so the caller must hold m_mutex. Entries already in extra_data
// are kept beside the added flag.
JsonTable LoopbackBackend::WithFreeze(JsonTable resources) const {
    if (m_freeze) {
        JsonTable extra;
        if (const JsonTable* existing = resources.Get("extra_data").AsTable()) {
            extra = *existing;
        }
        extra.Set("freeze_requests", true);
        resources.Set("extra_data", std::move(extra));
    }
    return resources;
}

LoopbackBackend::Reply LoopbackBackend::Handle(Received& received) {
    Script script;
    {
        std::lock_guard lock(m_mutex);
        // Recorded before anything can answer, so requests that are later refused or scripted
        // still show up in Requests.
        m_requests.push_back(received);
        // Copied so that the script runs unlocked and can itself call PushReply, SetDocuments and
        // the like. If it pushes a reply and returns none, that reply can answer this same
        // request.
        script = m_script;
    }
    if (script) {
        if (std::optional<Reply> scripted = script(received)) {
            return *scripted;
        }
    }
    {
        // Comes before the signature check, so a queued reply is sent even for a request whose
        // hash does not verify.
        std::lock_guard lock(m_mutex);
        if (!m_replies.empty()) {
            Reply reply = m_replies.front();
            m_replies.erase(m_replies.begin());
            return reply;
        }
    }
    // A signed request must verify; an unsigned one is only the user creation.
    if (received.hasHash && !received.hashValid) {
        return Reply{401, std::string("{\"message\":\"request_data_hash does not verify\",\"status\":401}")};
    }
    std::vector<std::pair<std::string, Route>> routes;
    {
        std::lock_guard lock(m_mutex);
        // Routes are called on a copy without the lock, because they call CurrentServerTime, which
        // takes the same mutex. It also keeps the lock order one way: a feature's mutex, then this
        // one.
        routes = m_routes;
    }
    // Prefixes are tried in the order they were added. A route that returns none passes the
    // request on to later matching routes, and then to the players and documents below.
    for (const auto& [prefix, route] : routes) {
        if (received.path.starts_with(prefix)) {
            if (std::optional<Reply> reply = route(received)) {
                return *reply;
            }
        }
    }
    // Compares the whole first segment: "users/p1" and "users" both give "users", while
    // "users-old" does not. Without a slash, find returns npos and substr takes the entire path.
    const std::string first = received.path.substr(0, received.path.find('/'));
    if (first == "users") {
        return AnswerUsers(received);
    }
    std::lock_guard lock(m_mutex);
    // CurrentServerTime would lock the mutex again and deadlock, so the callback is called
    // directly.
    const std::optional<std::int64_t> time =
        m_serverTime ? std::optional<std::int64_t>(m_serverTime()) : std::nullopt;
    auto it = m_documents.find(received.path);
    if (it == m_documents.end()) {
        return Reply{200, Envelope(404, "not found", JsonTable(), time)};
    }
    return Reply{200, Success(WithFreeze(it->second), time)};
}

// Creates a player on POST "users" and otherwise answers the one named in the path, after merging
// the arguments if it is a PUT. The lock is held throughout, so changes to the map and writes to
// the file happen one request at a time.
LoopbackBackend::Reply LoopbackBackend::AnswerUsers(const Received& received) {
    std::lock_guard lock(m_mutex);
    const std::optional<std::int64_t> time =
        m_serverTime ? std::optional<std::int64_t>(m_serverTime()) : std::nullopt;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    if (received.method == "POST" && received.path == "users") {
        // The counter and 8 random digits are joined: the first player could be "p1" + "3fa0c27e".
        const std::string id = "p" + std::to_string(m_nextPlayer++) + RandomHex(4);
        Player player;
        player.creationKey = RandomHex(16);
        player.document = JsonTable{{"object_type", "player"},
                                    {"object_id", id},
                                    {"created_on", now},
                                    {"updated_on", now},
                                    {"vendor_id", received.payload.Get("vendor_id")},
                                    {"record_analytics", true}};
        m_players[id] = player;
        SavePlayer(id, player);
        // The creation key is sent beside the document, not in it, so reading the player later
        // does not return it. The client needs it to sign its requests.
        JsonTable resources{{"hits", JsonTable{{id, player.document}}},
                            {"order", JsonList{JsonValue(id)}},
                            {"creation_key", player.creationKey}};
        return Reply{200, Envelope(201, "Created", WithFreeze(std::move(resources)), time)};
    }
    // "users/" is 6 characters long, so "users/p1" gives "p1". The size test matters for a plain
    // "users", where substr(6) would start past the end and throw.
    const std::string id = received.path.size() > 6 ? received.path.substr(6) : "";
    auto it = m_players.find(id);
    // A player can reach only its own document; asking for someone else's id gets the same answer
    // as an unknown id.
    if (it == m_players.end() || id != received.authPlayerId) {
        return Reply{200, Envelope(404, "no such player", JsonTable(), time)};
    }
    if (received.method == "PUT") {
        for (const auto& [key, value] : received.args) {
            // These two arguments shape the request and are not player data, so they stay out of
            // the document.
            if (key != "limit" && key != "sort_by") {
                it->second.document.Set(key, value);
            }
        }
        // Set after the merge, so a value sent by the client cannot replace the server's own time.
        it->second.document.Set("updated_on", now);
        SavePlayer(id, it->second);
    }
    JsonTable resources{{"hits", JsonTable{{id, it->second.document}}}, {"order", JsonList{JsonValue(id)}}};
    return Reply{
        200, Envelope(received.method == "PUT" ? 203 : 200, "OK", WithFreeze(std::move(resources)), time)};
}

// Without a usable file this returns early and players exist in memory only.
void LoopbackBackend::LoadPlayers() {
    sqlite3* db = OpenPlayers(m_playersFile);
    if (db == nullptr) {
        return;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, creation_key, document FROM players", -1, &statement, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto text = [&](int column) {
                const unsigned char* value = sqlite3_column_text(statement, column);
                // A NULL column comes back as a null pointer, from which a std::string must not be
                // built. The text is copied because SQLite may free it at the next step.
                return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
            };
            Player player;
            player.creationKey = text(1);
            const JsonValue decoded = JSON::JsonDecode(text(2));
            // A document that does not decode to a table leaves the player present, with its key
            // and an empty document.
            if (const JsonTable* document = decoded.AsTable()) {
                player.document = *document;
            }
            m_players[text(0)] = std::move(player);
        }
    }
    // Must precede the close, which SQLite refuses while a statement is open. Finalizing null,
    // after a failed prepare, does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // Numbering goes on after the loaded players: with 3 rows the next one is 4.
    m_nextPlayer = m_players.size() + 1;
}

// Opens and closes the file for each save, and does nothing when there is none. The id is the
// primary key, so saving a known player replaces its row.
void LoopbackBackend::SavePlayer(const std::string& id, const Player& player) {
    sqlite3* db = OpenPlayers(m_playersFile);
    if (db == nullptr) {
        return;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO players (id, creation_key, document) VALUES (?, ?, ?)",
                           -1, &statement, nullptr) == SQLITE_OK) {
        const std::string document = JSON::JsonEncode(player.document).value_or("{}");
        // Parameters count from 1, while the columns read in LoadPlayers count from 0.
        // SQLITE_TRANSIENT makes SQLite take its own copy of each string.
        sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, player.creationKey.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 3, document.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

} // namespace TestSupport
