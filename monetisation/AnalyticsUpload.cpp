/*
 * Hands a batch of events to the installed sender or, when none is set, queues it as a request
 * through the server client. Without a server instance the default path drops the batch and the
 * caller is not told.
 */
#include "monetisation/AnalyticsUpload.h"

#include "backend/Server.h"
#include "backend/requests/TarvoAnalytics.h"

namespace Core::Analytics {

namespace {

AnalyticsUpload::Sender& CurrentSender() {
    static AnalyticsUpload::Sender sender;
    return sender;
}

void QueueAnalyticsEvents(JsonList events) {
    if (Tarvo::Server::Instance() == nullptr) {
        return;
    }
    TarvoRequests::TarvoAnalytics::Send(
        TarvoRequests::TarvoAnalytics::AnalyticsOptions(std::move(events), false), nullptr, nullptr);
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
    // Moved out before the new one is stored, so the caller can put it back later.
    Sender previous = std::move(CurrentSender());
    CurrentSender() = std::move(sender);
    return previous;
}

} // namespace Core::Analytics
