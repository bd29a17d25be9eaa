/*
 * Sends real requests over loopback to small servers started by each test, and checks what the
 * client makes of good, broken, refused and oversized answers. The client works away from the main
 * thread and delivers an answer while frames run, so a test has to keep the frame loop going until
 * its callback fires. A failed transport still produces an answer, with status 0 and a text, while
 * any status from the server counts as a finished exchange. Handlers run on the server's side and
 * are registered before Start.
 */
#include "engine/net/HttpClient.h"
#include "engine/Application.h"
#include "engine/TestWorld.h"
#include "tests/support/RunUntil.h"
#include "tests/support/SelfSignedCert.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <thread>

using Engine::Net::HttpClient;
using Engine::Net::HttpRequest;
using Engine::Net::HttpResponse;

namespace {

// An httplib server on a free loopback port, run on its own thread for one test.
template <class ServerT = httplib::Server>
class LocalServer {
public:
    // Passes its arguments on to the server's constructor, so the TLS variant can receive its
    // certificate and key files while the plain one takes none.
    template <class... Args>
    explicit LocalServer(Args&&... args) : m_server(std::forward<Args>(args)...) {}
    // stop() makes the listening call return, and then the thread can be joined; destroying a
    // joinable thread would end the program. The check covers a server that was never started.
    ~LocalServer() {
        m_server.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    ServerT& Server() { return m_server; }
    int Start() {
        // One request a connection: a kept-alive connection would hold stop() up for seconds.
        m_server.set_keep_alive_max_count(1);
        // The system picks a free port, so tests running side by side do not collide. Binding here
        // and not on the thread means the port is known when Start returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // bind_to_any_port already listens, so a connection made before the thread runs waits.
        return m_port;
    }

private:
    ServerT m_server;
    std::thread m_thread;
    int m_port = 0;
};

// Runs frames on the manual clock until the answer is back; real time bounds the wait.
std::optional<HttpResponse> SendAndWait(HttpRequest request, std::thread::id* deliveredOn = nullptr) {
    std::optional<HttpResponse> answer;
    // The callback writes into this function's locals, which works because the frames that deliver
    // it run inside RunUntil below. If the wait ends without an answer the result is empty, so
    // callers assert on it before reading.
    HttpClient::Send(std::move(request), [&](HttpResponse&& response) {
        answer = std::move(response);
        if (deliveredOn != nullptr) {
            *deliveredOn = std::this_thread::get_id();
        }
    });
    TestSupport::RunUntil([&answer] { return answer.has_value(); });
    return answer;
}

std::string Url(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

} // namespace

TEST(HttpClientTest, RequestsReachTheServerAndAnswersComeBackOnTheMainThread) {
    Engine::TestWorld world;
    LocalServer<> server;
    std::string seenBody, seenType, seenQuery, seenMethod;
    server.Server().Post("/users", [&](const httplib::Request& req, httplib::Response& res) {
        seenMethod = req.method;
        seenBody = req.body;
        seenType = req.get_header_value("Content-Type");
        seenQuery = req.get_param_value("auth_player_id");
        res.status = 201;
        // The odd case and the padding are deliberate: the client's header list must give the name
        // in lower case and the value without surrounding spaces.
        res.set_header("X-Answer", "  yes ");
        res.set_content("{\"ok\":1}", "application/json");
    });
    server.Server().Put("/users/p1", [&](const httplib::Request& req, httplib::Response& res) {
        seenMethod = req.method;
        seenBody = req.body;
        res.set_content("put", "text/plain");
    });
    const int port = server.Start();

    HttpRequest post;
    post.method = "POST";
    post.url = Url(port, "/users?auth_player_id=p1");
    post.headers = {{"Content-Type", "application/json"}};
    post.body = "{\"a\":1}";
    std::thread::id deliveredOn;
    std::optional<HttpResponse> answer = SendAndWait(post, &deliveredOn);
    ASSERT_TRUE(answer);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_EQ(answer->status, 201);
    EXPECT_EQ(answer->body, "{\"ok\":1}");
    // The message is the transport's text and not the HTTP reason phrase, which for 201 would be
    // "Created".
    EXPECT_EQ(answer->message, "OK");
    EXPECT_EQ(seenMethod, "POST");
    EXPECT_EQ(seenBody, "{\"a\":1}");
    EXPECT_EQ(seenType, "application/json");
    EXPECT_EQ(seenQuery, "p1");
    bool found = false;
    // Searched for by name because the server adds headers of its own and their order is not
    // fixed.
    for (const auto& [name, value] : answer->headers) {
        found = found || (name == "x-answer" && value == "yes");
    }
    EXPECT_TRUE(found);

    HttpRequest put;
    put.method = "PUT";
    put.url = Url(port, "/users/p1");
    put.body = "body";
    answer = SendAndWait(put);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(seenMethod, "PUT");
    EXPECT_EQ(seenBody, "body");
}

TEST(HttpClientTest, TransportFailuresAreStatusZeroWithTheTransportsText) {
    Engine::TestWorld world;
    LocalServer<> server;
    server.Server().Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        // Headers go out, then the connection closes before any body.
        res.set_chunked_content_provider("application/json",
                                         [](size_t, httplib::DataSink&) { return false; });
    });
    server.Server().Get("/stall", [](const httplib::Request&, httplib::Response& res) {
        // Longer than the one-second stall limit set below, so the client gives up before "late"
        // is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        res.set_content("late", "text/plain");
    });
    const int port = server.Start();

    struct Case {
        const char* name;
        std::string url;
    };
    // A port nobody listens on: bind and close one.
    int closedPort = 0;
    {
        httplib::Server probe;
        closedPort = probe.bind_to_any_port("127.0.0.1");
    }
    for (const Case& c : {Case{"closed mid-answer", Url(port, "/cut")}, Case{"refused", Url(closedPort, "/")},
                          Case{"stalled", Url(port, "/stall")}}) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = c.url;
        // One second without progress ends the request, which keeps the stalled case short; the
        // other two fail sooner by themselves.
        request.stallTimeoutSeconds = 1;
        std::optional<HttpResponse> answer = SendAndWait(request);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 0);
        // The first case has already received headers when the connection drops, yet it must look
        // like the others: status 0, no body, and a text that says what went wrong.
        EXPECT_TRUE(answer->body.empty());
        EXPECT_NE(answer->message, "OK");
        EXPECT_FALSE(answer->message.empty());
    }
}

TEST(HttpClientTest, HostsUnderInvalidAreNeverContacted) {
    Engine::TestWorld world;
    HttpRequest request;
    // The .invalid domain is reserved and belongs to no real host. The caller still gets its
    // callback, in the same form as a transport failure, so it needs no separate path for such
    // addresses.
    request.url = "https://live.tarvo.invalid:743/users";
    std::optional<HttpResponse> answer = SendAndWait(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 0);
    EXPECT_NE(answer->message.find(".invalid"), std::string::npos);
}

TEST(HttpClientTest, AnOversizedBodyIsDroppedButTheStatusKept) {
    Engine::TestWorld world;
    LocalServer<> server;
    server.Server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
        // An error status, not the default 200, shows that the status kept is the one the server
        // sent. The body is a hundred times over the 1000-byte limit set below.
        res.status = 500;
        res.set_content(std::string(100000, 'x'), "text/plain");
    });
    const int port = server.Start();
    HttpRequest request;
    request.url = Url(port, "/big");
    request.maxResponseBytes = 1000;
    std::optional<HttpResponse> answer = SendAndWait(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 500);
    // This flag tells a dropped body from one that was empty to begin with.
    EXPECT_TRUE(answer->bodyTooLarge);
    EXPECT_TRUE(answer->body.empty());
}

TEST(HttpClientTest, AnUntrustedCertificateIsRefusedAndATrustedOneAccepted) {
    Engine::TestWorld world;
    TestSupport::TempDir dir;
    const TestSupport::SelfSignedCert cert = TestSupport::SelfSignedCert::Create(dir.Path());
    LocalServer<httplib::SSLServer> server(cert.certFile.c_str(), cert.keyFile.c_str());
    server.Server().Get(
        "/", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    const int port = server.Start();

    HttpRequest request;
    // The first attempt names no CA file. A self-signed certificate has no known issuer, so the
    // handshake fails and, as with other transport failures, the status is 0.
    request.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    std::optional<HttpResponse> answer = SendAndWait(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 0);
    EXPECT_NE(answer->message, "OK");

    // A self-signed certificate is its own issuer, so naming it as the CA is enough for the same
    // request to succeed. That also shows the refusal above came from the missing trust and not
    // from the server.
    request.caFile = cert.certFile.string();
    answer = SendAndWait(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "hi");
}

TEST(HttpClientTest, ACancelledRequestNeverCallsBack) {
    Engine::TestWorld world;
    LocalServer<> server;
    server.Server().Get(
        "/", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    const int port = server.Start();
    bool called = false;
    HttpRequest request;
    request.url = Url(port, "/");
    // The request is passed as a copy, so it can be sent again below. No frame runs between Send
    // and Cancel, so the answer has had no chance to be delivered yet.
    const HttpClient::RequestId id = HttpClient::Send(request, [&](HttpResponse&&) { called = true; });
    HttpClient::Cancel(id);
    // A second request shows the worker has moved on past the first.
    std::optional<HttpResponse> answer = SendAndWait(request);
    ASSERT_TRUE(answer);
    // A few more frames give a late callback the chance to show itself. The in-flight count must
    // also be back at zero, so a cancelled request may not linger there.
    Engine::Application::RunFrames(3);
    EXPECT_FALSE(called);
    EXPECT_EQ(HttpClient::InFlight(), 0u);
}
