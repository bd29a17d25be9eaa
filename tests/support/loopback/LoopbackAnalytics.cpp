/*
 * Registers one POST route per upload kind with the back end and appends each matching request to
 * that kind's list. Server threads write the lists while a test reads them, so one mutex guards
 * all three and the getters return copies. The answer is an empty "Created" envelope.
 */
#include "tests/support/loopback/LoopbackAnalytics.h"

namespace TestSupport {

LoopbackAnalytics::LoopbackAnalytics(LoopbackBackend& backend) {
    const auto keep = [this, &backend](std::vector<Upload> LoopbackAnalytics::*list, const char* path) {
        backend.AddRoute(
            path,
            [this, &backend, list,
             path](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
                // Routes are matched by prefix, so a longer path such as "debug-dump/x" also
                // arrives here; none lets the back end go on looking.
                if (received.path != path || received.method != "POST") {
                    return std::nullopt;
                }
                // Held while CurrentServerTime takes the back end's own mutex, so the order is
                // this lock first, then that one.
                std::lock_guard lock(m_mutex);
                (this->*list).push_back(Upload{received.authPlayerId, received.args});
                return LoopbackBackend::Reply{
                    200, LoopbackBackend::Envelope(201, "Created",
                                                   JsonTable{{"hits", JsonTable()}, {"order", JsonList()}},
                                                   backend.CurrentServerTime())};
            });
    };
    keep(&LoopbackAnalytics::m_batches, "analytics_events");
    keep(&LoopbackAnalytics::m_dumps, "debug-dump");
    keep(&LoopbackAnalytics::m_impressions, "mopub-impressions");
}

std::vector<LoopbackAnalytics::Upload> LoopbackAnalytics::EventBatches() const {
    std::lock_guard lock(m_mutex);
    return m_batches;
}

std::vector<LoopbackAnalytics::Upload> LoopbackAnalytics::DebugDumps() const {
    std::lock_guard lock(m_mutex);
    return m_dumps;
}

std::vector<LoopbackAnalytics::Upload> LoopbackAnalytics::Impressions() const {
    std::lock_guard lock(m_mutex);
    return m_impressions;
}

} // namespace TestSupport
