#pragma once

#include "tests/support/loopback/LoopbackBackend.h"

#include <mutex>
#include <vector>

namespace TestSupport {

// "gdpr/consent": keeps every consent element uploaded, in arrival order.
class LoopbackConsent : public LoopbackBackend::Feature {
public:
    explicit LoopbackConsent(LoopbackBackend& backend);

    struct Upload {
        std::string authPlayerId; // empty for an upload made before the player existed
        JsonList consentList;
    };
    std::vector<Upload> Uploads() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Upload> m_uploads;
};

} // namespace TestSupport
