/*
 * Drives the client's request queue from end to end against a loopback back end. A test prepares
 * replies, documents or a script in m_backend, queues a request with callbacks that write into an
 * Outcome, and pumps until a condition holds. It then checks both what the caller heard and what
 * the back end received. Requests share the client's state, such as the saved identity, the
 * environment, pauses, the freeze flag and cached answers, so many tests depend on the order of
 * their calls. Restart gives a test a new client where a pause or an earlier answer would
 * otherwise carry over.
 */
#include "backend/Crypto.h"
#include "backend/JSON.h"
#include "backend/Player.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/TarvoEvents.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/backend/BackendFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

using Tarvo::QueueStatus;
using Tarvo::Server;
using TestSupport::LoopbackBackend;

namespace {

// Records what a caller hears. The callbacks it hands out keep a pointer to it, so it must stay in
// place for as long as the queue can still call them. Several callers can share one Outcome under
// different names, which makes the order of their calls visible in events.
struct Outcome {
    std::vector<std::string> events;
    std::optional<JsonTable> error;
    std::shared_ptr<Tarvo::ResponseObjectHandler> finished;

    Tarvo::ErrorCallback OnError(const std::string& name = "error") {
        return [this, name](const JsonTable& table) {
            events.push_back(name);
            error = table;
        };
    }
    Tarvo::HandlerCallback OnFinished(const std::string& name = "finished") {
        return [this, name](const std::shared_ptr<Tarvo::ResponseObjectHandler>& handler) {
            events.push_back(name);
            finished = handler;
        };
    }
    // True after the first event of any kind, including one from a cache callback. Tests that
    // expect two events wait on the size of events instead.
    bool Done() const { return !events.empty(); }
};

// Builds resources with a single player: hits maps the id to the document, and order lists the
// same id.
JsonTable PlayerHit(const std::string& id, std::int64_t updated = 1) {
    JsonTable player{{"object_type", "player"}, {"object_id", id}, {"updated_on", updated}};
    return JsonTable{{"hits", JsonTable{{id, player}}}, {"order", JsonList{JsonValue(id)}}};
}

// The item is gone from the queue (a pass cleared it) or no longer active.
bool Ended(Server* server, const std::string& key) {
    auto item = server->GetQueueItem(key);
    return !item || !item->IsActive();
}

} // namespace

class ServerQueueTest : public BackendFixture {};

// Follows a new install through its first two requests: creating a user, which goes out without
// identity or hash, and then a fetch signed with the identity saved from the first answer.
TEST_F(ServerQueueTest, AnUnsignedFirstRequestThenSignedOnesAfterTheIdentityIsSaved) {
    Server* server = Client();
    ASSERT_EQ(Engine::KeyValueStore::Current().GetInt(Server::CURRENT_SERVER_ENVIROMENT), Server::LIVE);
    auto create = MakeRequest("POST", "users");
    // These entries travel at the top level of the payload, beside fields the client adds itself,
    // such as game_edition_id and install_id.
    create->unAuthPayload = JsonTable{{"locale", "en"}, {"vendor_id", "V"}};
    Outcome created;
    // The last argument is the callback for cached answers. Passing null means the caller wants
    // only the answer that finishes the request.
    server->QueueRequest(create, std::nullopt, created.OnError(), created.OnFinished(), nullptr);
    ASSERT_TRUE(Pump([&] { return created.Done(); }));
    ASSERT_TRUE(created.finished);
    std::vector<LoopbackBackend::Received> sent = m_backend.Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, "users");
    EXPECT_EQ(sent[0].contentType, "application/json");
    EXPECT_FALSE(sent[0].payload.Contains("auth_player_id"));
    EXPECT_FALSE(sent[0].payload.Contains("request_data_hash"));
    EXPECT_EQ(sent[0].payload.Get("locale").AsString(), "en");
    EXPECT_EQ(sent[0].payload.Get("game_edition_id").AsString(), "android");
    EXPECT_EQ(sent[0].payload.Get("install_id").AsString().size(), 44u);

    // Until this call the client has no identity to sign with, so it has to come before the second
    // request.
    server->AuthDetails().SaveAuth(*created.finished);
    const std::string playerId = *created.finished->GetObjectId();
    EXPECT_EQ(Engine::KeyValueStore::Current().GetString("authPlayerId"), playerId);
    // The creation key must be found in the credential store only. The player id, by contrast, is
    // kept in the plain key-value store.
    EXPECT_FALSE(Engine::KeyValueStore::Current().HasKey("authCreationKey"));
    EXPECT_EQ(Engine::CredentialStore::Current().Get("authCreationKey"), m_backend.CreationKeyOf(playerId));

    auto fetch = MakeRequest("GET", "users");
    // The id becomes a path segment after the endpoint, so the back end sees "users/" followed by
    // the player id.
    fetch->uriObject = playerId;
    fetch->requestData.args = JsonTable{{"limit", 1000}, {"sort_by", "new"}};
    Outcome fetched;
    server->QueueRequest(fetch, std::nullopt, fetched.OnError(), fetched.OnFinished(), nullptr);
    ASSERT_TRUE(Pump([&] { return fetched.Done(); }));
    EXPECT_TRUE(fetched.finished) << (fetched.error ? JSON::JsonEncode(*fetched.error).value_or("") : "");
    sent = m_backend.Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].path, "users/" + playerId);
    EXPECT_EQ(sent[1].authPlayerId, playerId);
    EXPECT_TRUE(sent[1].hasHash);
    // hasHash shows only that a hash was sent; hashValid shows that the back end accepted it for
    // this player's key.
    EXPECT_TRUE(sent[1].hashValid);
}

TEST_F(ServerQueueTest, TheQueryStringEscapesAsTheBackEndExpects) {
    JsonTable payload{
        {"request_data", "{\"a\":1,\"b c\":\"x/y\"}"}, {"utc_offset", std::int64_t{0}}, {"n", nullptr}};
    // Escapes use lower-case hex and a space becomes a plus sign, so the key "b c" is sent as
    // %22b+c%22. Entries keep the order of the table, and a null value is written as the word
    // null.
    EXPECT_EQ(Server::SerializePayload(payload),
              "request_data=%7b%22a%22%3a1%2c%22b+c%22%3a%22x%2fy%22%7d&utc_offset=0&n=null");
    // The first seven characters pass through unchanged, while "!" becomes %21. Text outside ASCII
    // is escaped byte by byte in UTF-8, so é gives the two escapes %c3%a9.
    EXPECT_EQ(Server::EscapeQueryText("~*()-_.!é"), "~*()-_.%21%c3%a9");
}

// Path segments follow other rules than the query string: hex digits are upper case here, as in
// %2F. The result has to match exactly, because ids made of plain characters must come out
// unchanged.
TEST_F(ServerQueueTest, PathSegmentsArePercentEncodedAndPlainIdsUnchanged) {
    Server* server = Client();
    const std::string base = server->BaseURI();
    EXPECT_EQ(server->CreateAuthURLPrefix("users", "p1_AZ-9.~", "act"), base + "users/p1_AZ-9.~/act");
    // The dots stay, but the slash, question mark and hash sign are escaped, so the whole id
    // remains one segment and cannot add a path level, a query or a fragment.
    EXPECT_EQ(server->CreateAuthURLPrefix("users", "../x?y#z", std::nullopt), base + "users/..%2Fx%3Fy%23z");
    // The first argument is an endpoint and keeps its slashes. An empty id or action adds neither
    // a segment nor a trailing slash.
    EXPECT_EQ(server->CreateAuthURLPrefix("/dorix/levels-new", "", ""), base + "/dorix/levels-new");
}

// Lets the back end drop each connection until the client gives up, and then lets it answer
// normally to see the loss state clear again.
TEST_F(ServerQueueTest, ThreeSendsWithoutAnAnswerEndInNetworkLossAndTheStateClearsOnTheNextAnswer) {
    Server* server = Client();
    m_backend.SetScript([](const LoopbackBackend::Received&) {
        LoopbackBackend::Reply reply;
        reply.closeWithoutAnswer = true;
        return std::optional<LoopbackBackend::Reply>(reply);
    });
    std::vector<bool> networkEvents;
    // Its value is never read. Only its address is used, as the owner passed to FromFunction, and
    // being static it keeps that address for the whole run.
    static const char owner = 0;
    const auto listener = Tarvo::Utils::TarvoEvents::NetworkStatusChangedDelegate::FromFunction(
        &owner, [&](bool lost) { networkEvents.push_back(lost); });
    Tarvo::Utils::TarvoEvents::NetworkStatusChanged.Subscribe(listener);
    Outcome outcome;
    const std::string key = server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt,
                                                 outcome.OnError(), outcome.OnFinished(), nullptr);
    std::vector<double> sendTimes;
    std::uint64_t seen = 0;
    ASSERT_TRUE(Pump(
        [&] {
            auto item = server->GetQueueItem(key);
            // The item's send number changes with each attempt, so comparing it on every pass
            // gives the manual time at which each send was first seen. The item may be gone
            // already, hence the null check.
            if (item && item->sendNumber != seen) {
                seen = item->sendNumber;
                sendTimes.push_back(ManualSeconds());
            }
            return outcome.Done();
        },
        60));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->Get("code").AsInt(), Server::NETWORK_LOSS);
    EXPECT_EQ(outcome.error->Get("status").AsString(), "Max retries exceeded");
    EXPECT_EQ(m_backend.RequestCount(), 3u);
    ASSERT_EQ(sendTimes.size(), 3u);
    // The loss is noticed after the wait before the second send began; the next wait is the long one.
    EXPECT_GE(sendTimes[2] - sendTimes[1], 5.0);
    // Three failed sends raise a single event: listeners hear about the change of state and not
    // about each failure.
    EXPECT_EQ(networkEvents, std::vector<bool>{true});
    EXPECT_TRUE(server->NetworkLoss());

    // With the script removed, the back end goes back to serving the documents set on the next
    // line.
    m_backend.SetScript(nullptr);
    m_backend.SetDocuments("games-settings", PlayerHit("x"));
    Outcome later;
    // The extra argument makes it a different request from the one that failed, so it gets a queue
    // item of its own.
    server->QueueRequest(MakeRequest("GET", "games-settings", JsonTable{{"n", 2}}), std::nullopt,
                         later.OnError(), later.OnFinished(), nullptr);
    ASSERT_TRUE(Pump([&] { return later.Done(); }, 30));
    EXPECT_TRUE(later.finished);
    EXPECT_EQ(networkEvents, (std::vector<bool>{true, false}));
    EXPECT_FALSE(server->NetworkLoss());
    // The listener writes to networkEvents, a local of this test, while the event itself outlives
    // the test. It therefore has to be removed before returning.
    Tarvo::Utils::TarvoEvents::NetworkStatusChanged.Unsubscribe(listener);
}

// Status 421 from the live endpoint makes the client send the same request to the test endpoint.
// The caller notices nothing but the final answer, and the choice outlasts a restart.
TEST_F(ServerQueueTest, LiveRedirectMovesTheClientToTheTestEndpointForGood) {
    LoopbackBackend testBackend;
    ASSERT_GT(testBackend.Start(), 0);
    // The address is known only once the second back end has started, and it is set before
    // Client() is called so that the client can find it.
    setenv(Tarvo::ServerEndpoints::ENV_TEST, testBackend.BaseUrl().c_str(), 1);
    testBackend.SetDocuments("games-settings", PlayerHit("t1"));
    m_backend.PushReply({421, std::string()});
    Server* server = Client();
    Outcome outcome;
    server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt, outcome.OnError(),
                         outcome.OnFinished(), nullptr);
    ASSERT_TRUE(Pump([&] { return outcome.Done(); }));
    EXPECT_TRUE(outcome.finished);
    // Each back end saw the request exactly once, so the redirect neither repeats the live send
    // nor uses it up as a failed attempt reported to the caller.
    EXPECT_EQ(m_backend.RequestCount(), 1u);
    EXPECT_EQ(testBackend.RequestCount(), 1u);
    EXPECT_EQ(server->CurrentEnvironment(), Server::UAT);
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(Server::CURRENT_SERVER_ENVIROMENT), Server::UAT);
    // The signed request data names the URI it was sent to.
    EXPECT_NE(testBackend.Requests()[0].payload.Get("request_data").AsString().find(testBackend.BaseUrl()),
              std::string::npos);

    // A new client has to start at the test endpoint from the stored environment alone, since no
    // further 421 is prepared.
    Restart();
    server = Client();
    EXPECT_EQ(server->BaseURI(), testBackend.BaseUrl());
    testBackend.Stop();
}

TEST_F(ServerQueueTest, ProcessingWaitsTheProcessingTimeThenSendsAgain) {
    m_backend.PushReply({202, std::string()});
    m_backend.SetDocuments("games-settings", PlayerHit("x"));
    Server* server = Client();
    Outcome outcome;
    const std::string key = server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt,
                                                 outcome.OnError(), outcome.OnFinished(), nullptr);
    // Both conditions are needed. The back end counts the request before the client has handled
    // the 202, so the count alone could be reached while the queue is still running.
    ASSERT_TRUE(Pump([&] { return m_backend.RequestCount() == 1 && server->IsQueuePaused(); }));
    const double pausedAt = ManualSeconds();
    ASSERT_TRUE(Pump([&] { return outcome.Done(); }, 30));
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(m_backend.RequestCount(), 2u);
    // The constant is in milliseconds and the manual clock in seconds, hence the division.
    // Dividing by 1000.0 keeps any fraction.
    EXPECT_GE(ManualSeconds() - pausedAt, Server::QUEUE_REFRESH_TIME_PROCESSING_FALLBACK / 1000.0);
}

// Each of these four statuses must stop the queue until the client is restarted: no resend of the
// request that got the status, and no send of one queued afterwards.
TEST_F(ServerQueueTest, UpgradeAndMaintenancePauseTheQueueForTheRun) {
    for (int status : {426, 503, 428, 423}) {
        SCOPED_TRACE(status);
        // The pause lasts as long as the client does, so without a restart the second status in
        // the list would never be requested.
        Restart();
        m_backend.ClearRequests();
        m_backend.PushReply({status, std::string()});
        Server* server = Client();
        Outcome first, second;
        const std::string key = server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt,
                                                     first.OnError(), first.OnFinished(), nullptr);
        ASSERT_TRUE(Pump([&] { return m_backend.RequestCount() == 1 && server->IsQueuePaused(); }));
        // Queued on a different endpoint, so it cannot merge with the first item and would need a
        // send of its own.
        server->QueueRequest(MakeRequest("GET", "other"), std::nullopt, second.OnError(), second.OnFinished(),
                             nullptr);
        // Gives the queue twelve seconds in which it could wrongly resume; the count must still be
        // 1 afterwards.
        RunSeconds(12);
        EXPECT_EQ(m_backend.RequestCount(), 1u);
        EXPECT_TRUE(server->IsQueuePaused());
        EXPECT_FALSE(second.Done());
    }
}

// While the back end flags its answers as frozen, the answer in hand is dropped with neither
// callback called, and later requests that have nothing in the cache are held back.
TEST_F(ServerQueueTest, AFreezeAnswerIsDroppedAndStopsLaterUncachedRequests) {
    Server* server = Client();
    m_backend.SetFreeze(true);
    m_backend.SetDocuments("games-settings", PlayerHit("x"));
    Outcome frozen;
    const std::string key = server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt,
                                                 frozen.OnError(), frozen.OnFinished(), nullptr);
    ASSERT_TRUE(Pump([&] { return server->GetRequestsFrozen(); }));
    // The flag can be set before the item has been wound up, so a little more time passes before
    // checking that the item ended silently.
    RunSeconds(1);
    EXPECT_FALSE(frozen.Done());
    EXPECT_TRUE(Ended(server, key));
    Outcome later;
    server->QueueRequest(MakeRequest("GET", "elsewhere"), std::nullopt, later.OnError(), later.OnFinished(),
                         nullptr);
    // The count stays at 1 because the request to elsewhere never leaves the client. Its caller is
    // not told either, so it sees no event, not even an error.
    RunSeconds(3);
    EXPECT_EQ(m_backend.RequestCount(), 1u);
    EXPECT_FALSE(later.Done());
    // A request exempt from the freeze still goes out, and an answer without the flag lifts it.
    m_backend.SetFreeze(false);
    auto exempt = MakeRequest("GET", "games-settings", JsonTable{{"n", 1}});
    // Without the exemption the freeze could not end here: an unfrozen answer is needed to lift
    // it, and ordinary requests are no longer sent.
    exempt->ignoreFrozenRequestsFlag = true;
    Outcome lifted;
    server->QueueRequest(exempt, std::nullopt, lifted.OnError(), lifted.OnFinished(), nullptr);
    ASSERT_TRUE(Pump([&] { return lifted.Done(); }));
    EXPECT_TRUE(lifted.finished);
    EXPECT_FALSE(server->GetRequestsFrozen());
}

// Two requests with the same method, endpoint and arguments share one queue item and one send, and
// their callbacks run in the order in which they were queued.
TEST_F(ServerQueueTest, IdenticalRequestsMergeAndBothCallersHearInOrder) {
    Server* server = Client();
    m_backend.SetDocuments("games-settings", PlayerHit("x"));
    Outcome outcome;
    const std::string a =
        server->QueueRequest(MakeRequest("GET", "games-settings", JsonTable{{"k", 1}}), std::nullopt,
                             outcome.OnError("a-error"), outcome.OnFinished("a"), nullptr);
    const std::string b =
        server->QueueRequest(MakeRequest("GET", "games-settings", JsonTable{{"k", 1}}), std::nullopt,
                             outcome.OnError("b-error"), outcome.OnFinished("b"), nullptr);
    // The returned key identifies the queue item, so equal keys mean that the second call joined
    // the first.
    EXPECT_EQ(a, b);
    // The same arguments with another method is another request.
    const std::string put = server->QueueRequest(MakeRequest("PUT", "games-settings", JsonTable{{"k", 1}}),
                                                 std::nullopt, nullptr, nullptr, nullptr);
    EXPECT_NE(put, a);
    // Waiting for two events matters, because Done() would already be true after the first
    // callback.
    ASSERT_TRUE(Pump([&] { return outcome.events.size() == 2; }));
    EXPECT_EQ(outcome.events, (std::vector<std::string>{"a", "b"}));
    // The PUT has no callbacks to wait for, so the wait is on the back end's count. The result is
    // left unchecked, as only the number of GETs is asserted.
    Pump([&] { return m_backend.RequestCount() == 2; });
    std::size_t gets = 0;
    for (const auto& r : m_backend.Requests()) {
        gets += r.method == "GET";
    }
    EXPECT_EQ(gets, 1u);
}

// The last argument given to QueueRequest here is how old a cached answer may be. With 60000 the
// stored answer is good enough and nothing is sent; with 0 it is only a preview.
TEST_F(ServerQueueTest, AFreshCachedAnswerIsDeliveredInsideQueueRequestAndNotSent) {
    Server* server = Client();
    m_backend.SetDocuments("games-settings", PlayerHit("x"));
    Outcome first;
    server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt, first.OnError(),
                         first.OnFinished(), nullptr, 60000);
    ASSERT_TRUE(Pump([&] { return first.Done(); }));
    Outcome second;
    server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt, second.OnError(),
                         second.OnFinished(), nullptr, 60000);
    // Nothing is pumped between the call and this check, so the callback must have run before
    // QueueRequest returned.
    EXPECT_EQ(second.events, std::vector<std::string>{"finished"});
    ASSERT_TRUE(second.finished);
    EXPECT_TRUE(second.finished->GetHit<TarvoObjects::Player>("x") != nullptr ||
                second.finished->GetHit("x"));
    // With a cache time-out of 0 the cached answer feeds the cache callback and the request goes out.
    Outcome third;
    server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt, third.OnError(),
                         third.OnFinished(), third.OnFinished("cache"), 0);
    // The cached answer arrives inside the call, through the cache callback only. The finished
    // callback has to wait for the real answer, which makes the second event below.
    EXPECT_EQ(third.events, std::vector<std::string>{"cache"});
    ASSERT_TRUE(Pump([&] { return third.events.size() == 2; }));
    // Two sends for three calls: the first and the third went out, the second was answered from
    // the cache.
    EXPECT_EQ(m_backend.RequestCount(), 2u);
}

// Feeds the client a range of broken bodies and checks that each one reaches the error callback
// with a definite code and status, and that no item stays active.
TEST_F(ServerQueueTest, MalformedAnswersEndAsErrorsOrTheDocumentedFallback) {
    // The code and status are those expected in the table passed to the error callback; they need
    // not equal the HTTP status of the reply.
    struct Case {
        const char* name;
        LoopbackBackend::Reply reply;
        int code;
        std::string status;
        bool callback;
    };
    // Shifting 10 left by 20 bits gives 10,485,760 characters, none of which form JSON.
    const std::string bigBody(10u << 20, 'x');
    // An unreadable body falls back to the HTTP status and the text "OK". An outer message
    // replaces the text, and its own status wins over the HTTP one: 418 inside a 200 gives 418,
    // but without it a 502 stays 502. An inner status without a code gives -1.
    const std::vector<Case> cases = {
        {"empty body with 500", {500, std::string()}, 500, "OK", true},
        {"not JSON", {200, std::string("<html>")}, 200, "OK", true},
        {"outer message", {200, std::string("{\"message\":\"down\",\"status\":418}")}, 418, "down", true},
        {"outer message without status", {502, std::string("{\"message\":\"down\"}")}, 502, "down", true},
        {"JSON that is not an object", {200, std::string("[1,2]")}, 200, "OK", true},
        {"response not a string", {200, std::string("{\"response\":{\"a\":1}}")}, 200, "OK", true},
        {"inner text not JSON", {200, std::string("{\"response\":\"{nope\"}")}, 200, "OK", true},
        {"inner status missing", {200, std::string("{\"response\":\"{}\"}")}, 200, "OK", true},
        {"inner code missing",
         {200, LoopbackBackend::Envelope(0, "m", {}, {}).replace(0, 0, "")},
         -1,
         "m",
         true},
        {"ten megabytes", {200, bigBody}, 200, "OK", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same request is used for every row, so a new client keeps the outcome of one row
        // from affecting the next.
        Restart();
        LoopbackBackend::Reply reply = c.reply;
        // The body in the table is only a placeholder for this row. The real one is built here so
        // that the inner status holds a message but no code at all, which differs from a code of
        // 0.
        if (std::string(c.name) == "inner code missing") {
            reply.body = JSON::JsonEncode(
                JsonTable{{"response", "{\"status\":{\"message\":\"m\"},\"resources\":{}}"}});
        }
        m_backend.PushReply(reply);
        Server* server = Client();
        Outcome outcome;
        const std::string key = server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt,
                                                     outcome.OnError(), outcome.OnFinished(), nullptr);
        ASSERT_TRUE(Pump([&] { return outcome.Done(); }, 30));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->Get("code").AsInt(), c.code);
        EXPECT_EQ(outcome.error->Get("status").AsString(), c.status);
        EXPECT_TRUE(Ended(server, key));
    }
}

// An inner code of 0 counts as neither success nor error. The caller hears nothing, but the item
// must still end, or later identical requests would join it and wait as well.
TEST_F(ServerQueueTest, InnerCodeZeroCallsNothingButEndsTheItem) {
    m_backend.PushReply({200, LoopbackBackend::Envelope(0, "", {}, {})});
    Server* server = Client();
    Outcome outcome;
    const std::string key = server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt,
                                                 outcome.OnError(), outcome.OnFinished(), nullptr);
    ASSERT_TRUE(Pump([&] { return m_backend.RequestCount() == 1 && Ended(server, key); }));
    // Allows time for a late callback, since the item may end before anything else has had a
    // chance to run.
    RunSeconds(1);
    EXPECT_FALSE(outcome.Done());
    // Nothing left in progress: the same request goes out again.
    m_backend.SetDocuments("games-settings", PlayerHit("x"));
    // Uses the same method, endpoint and arguments on purpose: if the old item were still active,
    // the call would merge into it and no new answer would come.
    server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt, outcome.OnError(),
                         outcome.OnFinished(), nullptr);
    ASSERT_TRUE(Pump([&] { return outcome.Done(); }));
    EXPECT_TRUE(outcome.finished);
}

TEST_F(ServerQueueTest, AThrowingCallbackStopsNeitherTheOthersNorTheQueue) {
    Server* server = Client();
    m_backend.SetDocuments("games-settings", PlayerHit("x"));
    Outcome outcome;
    auto thrower = [](const std::shared_ptr<Tarvo::ResponseObjectHandler>&) {
        throw std::runtime_error("boom");
    };
    // Queued first, so its callback throws before the second caller's turn. Both requests are
    // identical and therefore depend on the same answer.
    server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt, nullptr, thrower, nullptr);
    server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt, outcome.OnError(),
                         outcome.OnFinished(), nullptr);
    ASSERT_TRUE(Pump([&] { return outcome.Done(); }));
    EXPECT_TRUE(outcome.finished);
    Outcome next;
    // New arguments force a separate item, which shows that the queue goes on working after the
    // exception and did not merely finish the round it was in.
    server->QueueRequest(MakeRequest("GET", "games-settings", JsonTable{{"n", 1}}), std::nullopt,
                         next.OnError(), next.OnFinished(), nullptr);
    ASSERT_TRUE(Pump([&] { return next.Done(); }));
}

// The back end's reply is made to come later than the response time-out of 0.25 given to
// QueueRequest, so the caller gets the time-out error first. When the reply does arrive, it must
// not cause a second callback.
TEST_F(ServerQueueTest, AResponseTimeOutEndsTheItemAndALateAnswerIsIgnored) {
    Server* server = Client();
    m_backend.SetScript([](const LoopbackBackend::Received&) {
        return std::optional<LoopbackBackend::Reply>(
            LoopbackBackend::Reply{200, LoopbackBackend::Success({}), false, 1500});
    });
    Outcome outcome;
    const std::string key =
        server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt, outcome.OnError(),
                             outcome.OnFinished(), nullptr, 0, nullptr, 0.25f);
    ASSERT_TRUE(Pump([&] { return outcome.Done(); }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->Get("code").AsInt(), Server::REQUEST_TIMEOUT);
    auto timedOut = server->GetQueueItem(key);
    // Two states are acceptable: a pass over the queue may already have removed the item, or it is
    // still there and marked as timed out.
    EXPECT_TRUE(!timedOut || timedOut->status == QueueStatus::TIMEOUT);
    // The condition can never be true, so the pump runs for its full limit and gives the late
    // answer time to arrive.
    Pump([] { return false; }, 2.5);
    EXPECT_EQ(outcome.events.size(), 1u);
}

TEST_F(ServerQueueTest, AnAnswerTimeMovesTheServerClock) {
    Server* server = Client();
    // Read once and captured by value, so the back end keeps reporting the same moment, 1000 ahead
    // of this reading, however long the request takes.
    const std::int64_t device = Server::DeviceNow();
    m_backend.SetServerTime([device] { return device + 1000; });
    m_backend.SetDocuments("games-settings", PlayerHit("x"));
    Outcome outcome;
    server->QueueRequest(MakeRequest("GET", "games-settings"), std::nullopt, outcome.OnError(),
                         outcome.OnFinished(), nullptr);
    ASSERT_TRUE(Pump([&] { return outcome.Done(); }));
    // Frames passed on the manual clock while the answer travelled; the offset was measured when it
    // arrived, so the adjusted clock runs from the server's time onwards.
    EXPECT_LE(server->GetUTCOffset(), 1000);
    EXPECT_GE(server->GetServerAdjustedEpochTimeMills(), device + 1000);
    EXPECT_EQ(server->GetServerAdjustedEpochTimeMills(), Server::DeviceNow() + server->GetUTCOffset());
}

// A request made after an account swap is about the adopted account: it is not merged into an
// identical send signed as the account before, and one made only for the account before is not sent.
TEST_F(ServerQueueTest, AfterTheIdentityChangesNothingIsAnsweredOrSentForTheOtherPlayer) {
    Server* server = Client();
    std::shared_ptr<Tarvo::ResponseObjectHandler> players[2];
    // Both players are created before any identity is saved, so neither request is signed. The
    // answers are kept for SaveAuth, which later switches between the two accounts.
    for (auto& player : players) {
        auto create = MakeRequest("POST", "users");
        create->unAuthPayload = JsonTable{{"locale", "en"}};
        Outcome created;
        server->QueueRequest(create, std::nullopt, created.OnError(), created.OnFinished(), nullptr);
        ASSERT_TRUE(Pump([&] { return created.Done(); }));
        ASSERT_TRUE(created.finished);
        player = created.finished;
    }
    const std::string first = *players[0]->GetObjectId();
    const std::string second = *players[1]->GetObjectId();
    m_backend.SetDocuments("games-settings", PlayerHit("x"));
    // The script holds its own references to both values, so they stay valid for as long as the
    // back end keeps the script. They are atomic because the test and the script may touch them
    // from different threads.
    auto arrived = std::make_shared<std::atomic<int>>(0);
    auto released = std::make_shared<std::atomic<bool>>(false);
    m_backend.SetScript(
        [arrived,
         released](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
            // The path is tested first, so only games-settings requests are counted, and only the
            // first of them is held. For all others, and for the first one once released,
            // returning nullopt leaves the reply to the back end's normal handling.
            if (received.path == "games-settings" && ++*arrived == 1) {
                while (!*released) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            return std::nullopt;
        });
    // Released however the test ends, so the back end can stop.
    struct Release {
        std::shared_ptr<std::atomic<bool>> flag;
        // Also runs when a failed ASSERT returns early, so the waiting loop in the script cannot
        // spin forever.
        ~Release() { *flag = true; }
    } release{released};
    server->AuthDetails().SaveAuth(*players[0]);
    Outcome before;
    server->QueueRequest(MakeRequest("GET", "games-settings", JsonTable{{"k", 1}}), std::nullopt,
                         before.OnError(), before.OnFinished(), nullptr);
    // From here on the first request is known to be on its way, signed as the first player, and
    // its answer is held back.
    ASSERT_TRUE(Pump([&] { return *arrived == 1; }));

    // Swaps the identity while that request is still unanswered, which is the situation under
    // test.
    server->AuthDetails().SaveAuth(*players[1]);
    Outcome after;
    // Matches the held request in method, endpoint and arguments. Only the changed identity keeps
    // it from being merged and left waiting for an answer meant for the other player.
    server->QueueRequest(MakeRequest("GET", "games-settings", JsonTable{{"k", 1}}), std::nullopt,
                         after.OnError(), after.OnFinished(), nullptr);
    auto pinned = MakeRequest("POST", "games-settings", JsonTable{{"k", 2}});
    // Ties the request to the account that is no longer signed in, so it has to be refused with an
    // error before it is sent.
    pinned->onlyForPlayerId = first;
    Outcome refused;
    server->QueueRequest(pinned, std::nullopt, refused.OnError(), refused.OnFinished(), nullptr);
    // Both must finish while the first answer is still held, which proves that the new request got
    // an answer of its own.
    ASSERT_TRUE(Pump([&] { return after.Done() && refused.Done(); }));
    *released = true;
    ASSERT_TRUE(Pump([&] { return before.Done(); }));

    // The earlier caller still gets its answer: a change of identity does not cancel what was
    // already sent.
    EXPECT_EQ(before.events, std::vector<std::string>{"finished"});
    EXPECT_EQ(after.events, std::vector<std::string>{"finished"});
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->Get("code").AsInt(), Server::PLAYER_CHANGED);
    std::vector<std::string> signers;
    for (const auto& r : m_backend.Requests()) {
        if (r.path == "games-settings") {
            // The refused request was the only POST to this endpoint, so any method other than GET
            // would mean it had been sent after all.
            EXPECT_EQ(r.method, "GET");
            signers.push_back(r.authPlayerId);
        }
    }
    // Exactly two sends reached the endpoint, one per account and in the order of the swap.
    EXPECT_EQ(signers, (std::vector<std::string>{first, second}));
}
