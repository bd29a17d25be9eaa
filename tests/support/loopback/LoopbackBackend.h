#pragma once

#include "backend/JsonTable.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace TestSupport {

// A back end of our own on 127.0.0.1 that speaks the client's wire: both request forms (a GET
// query, a JSON body with auth_player_id in the query), signatures checked against the creation
// key it issued, the envelope {"response": "<inner JSON text>"} around {status, resources, time}.
// It keeps players (in memory, or in SQLite for tools/tarvo-dev-server), answers "users" and
// serves stored documents for any other GET endpoint, and can be scripted per test.
class LoopbackBackend {
public:
    struct Received {
        std::string method;
        std::string path;    // without the leading slashes, e.g. "users/p1" or "dorix/levels-new"
        std::string rawPath; // as sent, e.g. "//dorix/levels-new"
        std::string rawQuery;
        std::string body;
        std::string contentType;
        JsonTable payload;
        JsonTable args;
        std::string authPlayerId;
        bool hasHash = false;
        bool hashValid = false;
        double receivedAtSeconds = 0; // steady clock, seconds since the back end started
    };
    struct Reply {
        int httpStatus = 200;
        // The raw body; none means an empty body.
        std::optional<std::string> body;
        // The connection is dropped after the headers, so no answer arrives.
        bool closeWithoutAnswer = false;
        int delayMs = 0;
    };
    // Consulted first for every request; none lets the back end answer as usual.
    using Script = std::function<std::optional<Reply>(const Received&)>;
    // A feature's endpoints: asked, after the signature check, for every path that starts with its
    // prefix; none falls through to the stored documents.
    using Route = std::function<std::optional<Reply>(const Received&)>;
    // A feature of the back end (its own state and routes), owned by the back end.
    class Feature {
    public:
        virtual ~Feature() = default;
    };

    // With a file, players are kept in SQLite there and survive restarts.
    explicit LoopbackBackend(std::filesystem::path playersFile = {});
    ~LoopbackBackend();
    LoopbackBackend(const LoopbackBackend&) = delete;
    LoopbackBackend& operator=(const LoopbackBackend&) = delete;

    // port 0 takes a free one. Returns the port.
    int Start(int port = 0, const std::string& host = "127.0.0.1");
    void Stop();
    int Port() const { return m_port; }
    std::string BaseUrl() const;

    std::vector<Received> Requests() const;
    std::size_t RequestCount() const;
    void ClearRequests();

    void PushReply(Reply reply);
    void SetScript(Script script);
    // Every success answer then carries extra_data.freeze_requests.
    void SetFreeze(bool freeze);
    // Success answers carry "time" = the device clock plus this offset (none when unset).
    void SetServerTime(std::function<std::int64_t()> now);
    // The resources answered to a GET of that path (e.g. "games-settings", "dorix/levels-new").
    void SetDocuments(const std::string& path, JsonTable resources);
    // Loads "<folder>/<path with / as _>.json" files as documents: {"path": resources}.
    void AddRoute(std::string pathPrefix, Route route);
    // The feature of that type, or null (features are made in LoopbackFeatures.cpp).
    template <typename T>
    T* FeatureOf() const {
        for (const auto& feature : m_features) {
            if (auto* typed = dynamic_cast<T*>(feature.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    // The "time" a success answer carries now (none when unset).
    std::optional<std::int64_t> CurrentServerTime() const;
    std::optional<std::string> CreationKeyOf(const std::string& playerId) const;
    std::size_t PlayerCount() const;

    static std::string Envelope(int code, const std::string& message, const JsonTable& resources,
                                std::optional<std::int64_t> time);
    static std::string Success(const JsonTable& resources, std::optional<std::int64_t> time = std::nullopt);

private:
    // Makes every feature of the back end; one line per feature, in LoopbackFeatures.cpp.
    void InstallFeatures();

    struct Player {
        std::string creationKey;
        JsonTable document;
    };
    Reply Handle(Received& received);
    Reply AnswerUsers(const Received& received);
    JsonTable WithFreeze(JsonTable resources) const;
    void LoadPlayers();
    void SavePlayer(const std::string& id, const Player& player);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::filesystem::path m_playersFile;
    mutable std::mutex m_mutex;
    std::vector<Received> m_requests;
    std::vector<Reply> m_replies;
    Script m_script;
    bool m_freeze = false;
    std::function<std::int64_t()> m_serverTime;
    std::map<std::string, JsonTable> m_documents;
    std::map<std::string, Player> m_players;
    std::uint64_t m_nextPlayer = 1;
    double m_startSeconds = 0;
    std::vector<std::pair<std::string, Route>> m_routes;
    std::vector<std::unique_ptr<Feature>> m_features;
};

} // namespace TestSupport
