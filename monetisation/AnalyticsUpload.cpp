#include "monetisation/AnalyticsUpload.h"

#include "backend/BaseOptions.h"
#include "backend/Request.h"
#include "backend/Server.h"

#include <memory>

namespace Core::Analytics {

namespace {

AnalyticsUpload::Sender& CurrentSender() {
    static AnalyticsUpload::Sender sender;
    return sender;
}

void QueueAnalyticsEvents(JsonList events) {
    Tarvo::Server* server = Tarvo::Server::Instance();
    if (server == nullptr) {
        return;
    }
    auto request = std::make_shared<Tarvo::Request>();
    request->method = "POST";
    request->endpoint = AnalyticsUpload::ENDPOINT;
    request->retryRequestFromDisk = true;
    request->ignoreFrozenRequestsFlag = true;
    // The options' own arguments first, then the batch, as every request function does.
    const TarvoRequests::BaseOptions options;
    options.UpdateArgs(request->requestData.args);
    request->requestData.args.Set("events", std::move(events));
    server->QueueRequest(request, options.requestGroupId, nullptr, nullptr, nullptr, options.cacheTimeOut,
                         nullptr, -1.f);
}

} // namespace

void AnalyticsUpload::Send(JsonList events) {
    if (const Sender& sender = CurrentSender()) {
        sender(std::move(events));
        return;
    }
    QueueAnalyticsEvents(std::move(events));
}

AnalyticsUpload::Sender AnalyticsUpload::SetSender(Sender sender) {
    Sender previous = std::move(CurrentSender());
    CurrentSender() = std::move(sender);
    return previous;
}

} // namespace Core::Analytics
