/*
 * Runs HTTP transfers on one background thread around a curl multi handle and hands the results to
 * the main-thread queue. Send files a Transfer and wakes the worker; Run starts it, curl fills its
 * response through OnHeader and OnBody, Complete settles the status and Deliver posts the
 * callback. The set of live ids decides whether that callback still runs: Cancel and Stop take ids
 * out, and the posted task must claim its id first. One mutex guards the shared lists, a second
 * keeps starting and stopping the thread apart.
 */
#include "engine/net/HttpClient.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/net/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace Engine::Net {

float HttpProgress::Fraction() const {
    // Loaded once so that the zero check and the division use the same value; the worker may reset
    // it to 0 in between.
    const std::uint64_t total = expected.load();
    if (total == 0) {
        return 0.0f;
    }
    // A compressed answer announces fewer bytes than it unpacks to.
    return std::min(1.0f, static_cast<float>(received.load()) / static_cast<float>(total));
}

namespace {

// Start gives curl raw pointers to this object, its error buffer and its request body, so a
// Transfer must stay at one address while it runs. It is therefore passed around by unique_ptr and
// not moved itself.
struct Transfer {
    HttpClient::RequestId id = 0;
    HttpRequest request;
    HttpClient::Callback onDone;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // All zeros at first, so Complete reads it as empty text when curl wrote no error.
    std::string errorBuffer = std::string(CURL_ERROR_SIZE, '\0');
};

std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast matters: isspace is undefined for negative char values. For header lines the
    // trimming also removes the closing CR LF.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so the body never grows past the limit: with a limit of 10 and 8
    // bytes held, a chunk of 2 is kept and one of 3 ends the transfer. Curl has already unpacked
    // the data, so the limit counts unpacked bytes.
    if (transfer->response.body.size() + bytes > transfer->request.maxResponseBytes) {
        transfer->response.bodyTooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer->response.body.append(data, bytes);
    if (transfer->request.progress) {
        transfer->request.progress->received.store(transfer->response.body.size());
    }
    return bytes;
}

// Curl calls this once per header line, status line and closing blank line included. The blank
// line has no colon and falls through. The data has no terminating zero, hence the view with an
// explicit length.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        transfer->response.headers.clear(); // a new answer (after 100 Continue)
        if (transfer->request.progress) {
            transfer->request.progress->expected.store(0);
        }
    } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
        std::string name = Trim(line.substr(0, colon));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = Trim(line.substr(colon + 1));
        if (transfer->request.progress && name == "content-length") {
            std::uint64_t length = 0;
            // The number must reach the end of the value: "120" is stored as 120, while "120, 120"
            // stops at the comma and stores 0, meaning unknown.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
            transfer->request.progress->expected.store(
                ec == std::errc() && end == value.data() + value.size() ? length : 0);
        }
        transfer->response.headers.emplace_back(std::move(name), std::move(value));
    }
    return bytes;
}

// Names under .invalid never resolve (RFC 6761), so not even a DNS query goes out for them: the
// default back-end addresses live there until a person points the game at a real one.
bool IsNeverContacted(const std::string& url) {
    const std::optional<UrlParts> parts = Url::Parse(url);
    if (!parts) {
        return false;
    }
    const std::string_view host = parts->host;
    // ".invalid" is 8 characters, so a longer host has something before the dot: "a.invalid"
    // matches, "notinvalid" does not. Parse has already lower-cased the host.
    return host == "invalid" || (host.size() > 8 && host.substr(host.size() - 8) == ".invalid");
}

// Owns the thread, the multi handle and the request lists. Code that needs both mutexes takes
// m_lifecycle before m_mutex; the reverse order could deadlock Add against Stop.
class Worker {
public:
    // Destroying a std::thread that is still joinable terminates the program, so the worker is
    // joined first.
    ~Worker() { Stop(); }

    HttpClient::RequestId Add(HttpRequest request, HttpClient::Callback onDone) {
        static std::once_flag curlInit;
        // Add may run on several threads at once, and curl's global setup has to be finished
        // before any of them uses curl.
        std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        auto transfer = std::make_unique<Transfer>();
        std::lock_guard life(m_lifecycle);
        std::lock_guard lock(m_mutex);
        transfer->id = ++m_nextId;
        transfer->request = std::move(request);
        transfer->onDone = std::move(onDone);
        const HttpClient::RequestId id = transfer->id;
        // Without this entry Claim would refuse the result and the callback would never run.
        m_live.insert(id);
        if (IsNeverContacted(transfer->request.url)) {
            transfer->response.message = "hosts under .invalid are never contacted";
            // Takes the same way back as a real answer, so the callback does not run inside Send.
            // m_mutex is held here and Claim locks it, so the posted task must not run within
            // Post.
            Deliver(std::move(transfer));
            return id;
        }
        m_incoming.push_back(std::move(transfer));
        // True for the first request and for the first one after Stop, which moved the thread out
        // and left m_stop set. Run begins by taking m_mutex, so it waits until Add is done.
        if (!m_thread.joinable()) {
            m_stop = false;
            m_multi = curl_multi_init();
            // A burst of requests queues inside curl instead of opening hundreds of connections at
            // once; connections to one host are kept and reused.
            curl_multi_setopt(m_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 8L);
            m_thread = std::thread([this] { Run(); });
        } else if (m_multi != nullptr) {
            // Interrupts curl_multi_poll in Run; otherwise the request could sit for up to 250 ms.
            curl_multi_wakeup(m_multi);
        }
        return id;
    }

    // Erasing the live id is what silences the callback, even for a result already posted. The
    // m_cancelled entry separately tells the worker to end the transfer itself.
    void Cancel(HttpClient::RequestId id) {
        std::lock_guard lock(m_mutex);
        m_live.erase(id);
        m_cancelled.push_back(id);
        if (m_multi != nullptr) {
            curl_multi_wakeup(m_multi);
        }
    }

    // Main thread, when a delivery comes out of the queue: false when it was cancelled since.
    bool Claim(HttpClient::RequestId id) {
        std::lock_guard lock(m_mutex);
        // Looks up and removes in one step, so an id can be claimed only once.
        return m_live.erase(id) > 0;
    }

    std::size_t InFlight() {
        std::lock_guard lock(m_mutex);
        return m_live.size();
    }

    void Stop() {
        // Held across the join so that no Send starts a second worker on the same multi handle.
        std::lock_guard life(m_lifecycle);
        std::thread thread;
        {
            std::lock_guard lock(m_mutex);
            if (!m_thread.joinable()) {
                return;
            }
            m_stop = true;
            curl_multi_wakeup(m_multi);
            // Moved out so that the join happens without m_mutex. Run locks it at the top of each
            // round to read m_stop, and a join under the lock would wait forever.
            thread = std::move(m_thread);
        }
        thread.join();
        std::lock_guard lock(m_mutex);
        // Only after the join, since Run still removes its transfers from the multi handle on the
        // way out.
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
        m_incoming.clear();
        m_cancelled.clear();
        // Results already waiting in the main-thread queue now fail Claim, so their callbacks are
        // dropped.
        m_live.clear();
    }

private:
    // Each round takes the shared lists, applies cancellations, starts new transfers, lets curl
    // work, delivers what finished and then waits. The running map belongs to this thread alone
    // and needs no lock.
    void Run() {
        std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
        while (true) {
            std::vector<std::unique_ptr<Transfer>> incoming;
            std::vector<HttpClient::RequestId> cancelled;
            {
                std::lock_guard lock(m_mutex);
                if (m_stop) {
                    break;
                }
                // Both lists are taken under one lock, so they describe the same moment; the
                // slower curl work below runs unlocked.
                incoming.swap(m_incoming);
                cancelled.swap(m_cancelled);
            }
            // Cancellations come before starts, so a request sent and cancelled between two rounds
            // never reaches curl. An id found in neither place has already finished and is
            // ignored.
            for (HttpClient::RequestId id : cancelled) {
                for (auto it = running.begin(); it != running.end(); ++it) {
                    if (it->second->id == id) {
                        Finish(*it->second);
                        running.erase(it);
                        break;
                    }
                }
                std::erase_if(incoming, [id](const std::unique_ptr<Transfer>& t) { return t->id == id; });
            }
            for (std::unique_ptr<Transfer>& transfer : incoming) {
                if (Start(*transfer)) {
                    CURL* easy = transfer->easy;
                    running.emplace(easy, std::move(transfer));
                } else {
                    Deliver(std::move(transfer));
                }
            }
            int stillRunning = 0;
            curl_multi_perform(m_multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                auto it = running.find(message->easy_handle);
                if (it == running.end()) {
                    continue;
                }
                std::unique_ptr<Transfer> transfer = std::move(it->second);
                running.erase(it);
                // Complete ends in Finish, which removes the handle and makes the message invalid,
                // so the result is passed by value.
                Complete(*transfer, message->data.result);
                Deliver(std::move(transfer));
            }
            // Returns early on socket activity or a wakeup; 250 ms is the longest wait.
            curl_multi_poll(m_multi, nullptr, 0, 250, nullptr);
        }
        // Stopped transfers are released without Deliver, so no callback is posted for them.
        for (auto& [easy, transfer] : running) {
            Finish(*transfer);
        }
    }

    // After true, curl holds pointers into t until Finish. After false, t carries an error message
    // and status 0, and Run delivers it as it is.
    bool Start(Transfer& t) {
        t.easy = curl_easy_init();
        if (t.easy == nullptr) {
            t.response.message = "could not start a transfer";
            return false;
        }
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps curl from using signals for its time-outs, which would not suit a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!t.request.caFile.empty()) {
            curl_easy_setopt(e, CURLOPT_CAINFO, t.request.caFile.c_str());
        }
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.request.connectTimeoutMs);
        // Together with the next option this limits stalls, not total time: a slow but steady
        // download may take as long as it needs.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, t.request.stallTimeoutSeconds);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer.data());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        // Our answers are JSON text; let curl accept and undo what compression it supports.
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        // POST has no branch because setting POSTFIELDS below selects it. PUT is sent as a custom
        // method name over the same body options.
        if (t.request.method == "GET") {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else if (t.request.method == "HEAD") {
            // Naming HEAD as a custom method instead would leave curl waiting for a body that
            // never comes.
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else if (t.request.method != "POST") {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.request.method.c_str());
        }
        if (t.request.body) {
            // The explicit size lets the body contain zero bytes. Curl does not copy POSTFIELDS
            // data; the pointer stays good because t owns the body.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body->size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body->data());
        } else if (t.request.method == "POST" || t.request.method == "PUT") {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, "");
        }
        // Without this curl adds "Expect: 100-continue" to big bodies and waits for it.
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        for (const auto& [name, value] : t.request.headers) {
            // curl_slist_append copies the text, so the temporary string may go. The list itself
            // is not copied and must last until Finish.
            t.headerList = curl_slist_append(t.headerList, (name + ": " + value).c_str());
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
        if (curl_multi_add_handle(m_multi, e) != CURLM_OK) {
            t.response.message = "could not start a transfer";
            // Run only delivers a transfer that failed to start, so the handle and header list
            // have to be released here.
            Finish(t);
            return false;
        }
        return true;
    }

    void Complete(Transfer& t, CURLcode result) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // This is about transport only: a complete 404 also lands here and keeps the message "OK".
        if (result == CURLE_OK) {
            t.response.status = status;
        } else if (t.response.bodyTooLarge && status > 0) {
            // The transfer failed only because OnBody stopped it, so the status received is real
            // and is kept.
            t.response.status = status;
            t.response.body.clear();
            t.response.message = "answer body too large";
        } else {
            // An answer cut short is no answer: its body cannot be trusted.
            t.response.status = 0;
            t.response.body.clear();
            const char* text = t.errorBuffer.c_str();
            // The error buffer usually has more detail; the generic text for the code steps in
            // when it is empty.
            t.response.message = *text != '\0' ? text : curl_easy_strerror(result);
        }
        Finish(t);
    }

    // Releases the curl side only and leaves the response for Deliver. The handle leaves the multi
    // before its cleanup, and the header list goes last because the handle refers to it. Nulling
    // both makes a second call do nothing.
    void Finish(Transfer& t) {
        if (t.easy != nullptr) {
            curl_multi_remove_handle(m_multi, t.easy); // harmless for a handle never added
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headerList != nullptr) {
            curl_slist_free_all(t.headerList);
            t.headerList = nullptr;
        }
    }

    void Deliver(std::unique_ptr<Transfer> transfer) {
        // A lambda holding a unique_ptr could not be copied, which std::function requires; a
        // shared_ptr can.
        std::shared_ptr<Transfer> shared(std::move(transfer));
        MainThreadQueue::Post([this, shared] {
            // Claim has released m_mutex before the callback runs, so the callback may itself call
            // Send or Cancel.
            if (Claim(shared->id) && shared->onDone) {
                shared->onDone(std::move(shared->response));
            }
        });
    }

    std::mutex m_lifecycle;
    std::mutex m_mutex;
    std::thread m_thread;
    bool m_stop = false;
    // Set before the thread starts and cleaned up after it is joined, so Run uses it without
    // m_mutex.
    CURLM* m_multi = nullptr;
    HttpClient::RequestId m_nextId = 0;
    std::vector<std::unique_ptr<Transfer>> m_incoming;
    std::vector<HttpClient::RequestId> m_cancelled;
    std::unordered_set<HttpClient::RequestId> m_live;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

} // namespace

HttpClient::RequestId HttpClient::Send(HttpRequest request, Callback onDone) {
    return TheWorker().Add(std::move(request), std::move(onDone));
}

void HttpClient::Cancel(RequestId id) {
    TheWorker().Cancel(id);
}

void HttpClient::Shutdown() {
    TheWorker().Stop();
}

std::size_t HttpClient::InFlight() {
    return TheWorker().InFlight();
}

} // namespace Engine::Net
