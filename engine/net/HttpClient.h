#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Net {

// How much of an answer body has arrived, written by the worker thread as it comes and read by
// anyone: bytes so far and the length the answer announced (0 when it names none).
struct HttpProgress {
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> expected{0};
    // In [0, 1]; 0 while the length is unknown.
    float Fraction() const;
};

struct HttpRequest {
    std::string method = "GET"; // GET, HEAD, POST, PUT (any other is sent as a custom method)
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
    // No connection within this time ends the transfer without an HTTP answer.
    long connectTimeoutMs = 10000;
    // Fewer than one byte a second for this long ends the transfer the same way.
    long stallTimeoutSeconds = 20;
    // A larger answer body is dropped: the answer keeps its status and arrives with an empty body.
    std::size_t maxResponseBytes = 16u << 20;
    // A certificate bundle to trust instead of the system's (tests only); verification stays on.
    std::string caFile;
    // Filled as the body arrives, when given.
    std::shared_ptr<HttpProgress> progress;
};

struct HttpResponse {
    // The HTTP status, or 0 when no complete HTTP answer arrived (no connection, time-out, a
    // connection closed without or in the middle of an answer, a refused certificate).
    long status = 0;
    std::string body;
    // The transport's error text, or "OK".
    std::string message = "OK";
    // Header names lower-cased, in arrival order.
    std::vector<std::pair<std::string, std::string>> headers;
    bool bodyTooLarge = false;
};

// The HTTP client: one worker thread drives every transfer on a curl multi handle, so a request
// never blocks the caller. The completion callback runs on the main thread, through the engine's
// main-thread queue, exactly once per request unless the request was cancelled first.
// TLS peer and host verification are always on; only http and https are spoken; redirects are not
// followed.
class HttpClient {
public:
    using RequestId = std::uint64_t;
    using Callback = std::function<void(HttpResponse&&)>;

    // Any thread. Returns an id for Cancel.
    static RequestId Send(HttpRequest request, Callback onDone);
    // The callback of a cancelled request is never called (it may already be waiting in the
    // main-thread queue: it is then dropped there).
    static void Cancel(RequestId id);
    // Ends every transfer and the worker thread; their callbacks are not called. Send starts it again.
    static void Shutdown();
    // Transfers handed to the worker and not yet delivered.
    static std::size_t InFlight();
};

} // namespace Engine::Net
