/*
 * Wraps one HTTP transfer: a Request collects method, address, headers and body, Send copies them
 * into the engine's client, and the answer is written into the request's own Response before the
 * callback sees it. Header names are trimmed and lowercased on every write and lookup, so they
 * match in any case. The certificate file is shared by all requests and guarded by a mutex.
 */
#include "backend/HTTPRequest.h"

#include "backend/JSON.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace HTTP {
namespace {

// Trims blanks at both ends, so " Content-Type " becomes "content-type" when lower is set. The
// casts to unsigned char matter, since isspace is undefined for negative values.
std::string Clean(const std::string& text, bool lower) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    std::string out = text.substr(begin, end - begin);
    if (lower) {
        std::transform(out.begin(), out.end(), out.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    return out;
}

std::mutex& CaMutex() {
    static std::mutex mutex;
    return mutex;
}
std::string& CaFile() {
    static std::string file;
    return file;
}

} // namespace

std::string Response::GetHeader(const std::string& name) const {
    auto it = headers.find(Clean(name, true));
    // With several values the last one wins here, while Request::GetHeader returns the first.
    return it == headers.end() || it->second.empty() ? "" : it->second.back();
}

std::vector<std::string> Response::GetHeaders(const std::string& name) const {
    auto it = headers.find(Clean(name, true));
    return it == headers.end() ? std::vector<std::string>{} : it->second;
}

void Response::AddHeader(const std::string& name, const std::string& value) {
    headers[Clean(name, true)].push_back(Clean(value, false));
}

Request::Request(std::string method_, std::string uri_) : method(std::move(method_)), uri(std::move(uri_)) {}

Request::Request(std::string method_, std::string uri_, const JsonTable& body)
    : method(std::move(method_)), uri(std::move(uri_)) {
    // A table that cannot be encoded is sent as an empty object.
    m_bodyRaw = JSON::JsonEncode(body).value_or("{}");
    AddHeader("Content-Type", "application/json");
}

Request::~Request() = default;

void Request::AddHeader(const std::string& name, const std::string& value) {
    headers[Clean(name, true)].push_back(Clean(value, false));
}

void Request::SetHeader(const std::string& name, const std::string& value) {
    headers[Clean(name, true)] = {Clean(value, false)};
}

std::string Request::GetHeader(const std::string& name) const {
    auto it = headers.find(Clean(name, true));
    return it == headers.end() || it->second.empty() ? "" : it->second.front();
}

std::vector<std::string>& Request::GetHeaders(const std::string& name) {
    // Creates an empty entry when the name is absent, which is why GetHeader also checks for an
    // empty list. The reference lets the caller edit the values in place.
    return headers[Clean(name, true)];
}

std::vector<std::string> Request::GetHeaders() const {
    std::vector<std::string> out;
    for (const auto& [name, values] : headers) {
        for (const std::string& value : values) {
            out.push_back(name + ": " + value);
        }
    }
    return out;
}

void Request::Send(std::function<void(std::shared_ptr<Request>)> callback) {
    Engine::Net::HttpRequest transfer;
    transfer.method = method;
    transfer.url = uri;
    transfer.body = m_bodyRaw;
    transfer.connectTimeoutMs = connectTimeoutMs;
    transfer.stallTimeoutSeconds = stallTimeoutSeconds;
    transfer.maxResponseBytes = maxResponseBytes;
    {
        std::lock_guard lock(CaMutex());
        transfer.caFile = CaFile();
    }
    for (const auto& [name, values] : headers) {
        for (const std::string& value : values) {
            transfer.headers.emplace_back(name, value);
        }
    }
    // The request must be owned by a shared_ptr, or this throws. The callback holds this
    // reference, so the request outlives a caller that lets go of it.
    std::shared_ptr<Request> self = shared_from_this();
    m_transfer = Engine::Net::HttpClient::Send(
        std::move(transfer), [self, callback = std::move(callback)](Engine::Net::HttpResponse&& answer) {
            self->response.status = static_cast<int>(answer.status);
            self->response.Text = std::move(answer.body);
            self->response.message = std::move(answer.message);
            for (auto& [name, value] : answer.headers) {
                self->response.AddHeader(name, value);
            }
            if (callback) {
                callback(self);
            }
        });
}

void Request::Abort() {
    // Zero means that nothing was sent yet.
    if (m_transfer != 0) {
        Engine::Net::HttpClient::Cancel(m_transfer);
    }
}

void Request::SetTrustedCertificateFile(std::string file) {
    std::lock_guard lock(CaMutex());
    // Affects only later calls to Send, because each transfer takes its own copy of the path.
    CaFile() = std::move(file);
}

} // namespace HTTP
