#pragma once

#include "backend/JsonTable.h"
#include "engine/net/HttpClient.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace HTTP {

class Request;

class Response {
public:
    int status = 0;
    std::string Text;
    std::string message = "OK";
    std::map<std::string, std::vector<std::string>> headers;

    std::string GetHeader(const std::string& name) const;
    std::vector<std::string> GetHeaders(const std::string& name) const;
    void AddHeader(const std::string& name, const std::string& value);
};

// One transfer to the back end. The completion callback runs on the main thread: the engine's HTTP
// client hands finished transfers to the main-thread queue, which the frame loop empties (the
// response dispatcher of this layer).
class Request : public std::enable_shared_from_this<Request> {
public:
    Request(std::string method, std::string uri);
    // The table's JSON text as the body, with "Content-Type: application/json".
    Request(std::string method, std::string uri, const JsonTable& body);

    void AddHeader(const std::string& name, const std::string& value);
    void SetHeader(const std::string& name, const std::string& value);
    std::string GetHeader(const std::string& name) const;
    std::vector<std::string>& GetHeaders(const std::string& name);
    std::vector<std::string> GetHeaders() const;

    virtual ~Request();
    virtual void Send(std::function<void(std::shared_ptr<Request>)> callback);
    // The callback is then never called.
    void Abort();

    std::optional<std::string> m_bodyRaw;
    std::string method = "GET";
    std::string uri;
    Response response;
    std::map<std::string, std::vector<std::string>> headers;

    // Transport settings; the defaults suit the back end.
    long connectTimeoutMs = 10000;
    long stallTimeoutSeconds = 20;
    std::size_t maxResponseBytes = 16u << 20;

    // For tests that talk to an https back end with a certificate of their own.
    static void SetTrustedCertificateFile(std::string file);

private:
    Engine::Net::HttpClient::RequestId m_transfer = 0;
};

} // namespace HTTP
