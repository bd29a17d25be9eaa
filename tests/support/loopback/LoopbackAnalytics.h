#pragma once

#include "tests/support/loopback/LoopbackBackend.h"

#include <mutex>
#include <vector>

namespace TestSupport {

// "analytics_events", "debug-dump" and "mopub-impressions": each upload's arguments are kept, in
// arrival order, for a test to read.
class LoopbackAnalytics : public LoopbackBackend::Feature {
public:
    explicit LoopbackAnalytics(LoopbackBackend& backend);

    struct Upload {
        std::string authPlayerId;
        JsonTable args;
    };
    std::vector<Upload> EventBatches() const;
    std::vector<Upload> DebugDumps() const;
    std::vector<Upload> Impressions() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Upload> m_batches;
    std::vector<Upload> m_dumps;
    std::vector<Upload> m_impressions;
};

} // namespace TestSupport
