/*
 * Records each PUT to "gdpr/consent" with its sender and list, and answers with an empty success
 * envelope. The mutex guards the uploads between the server's threads and the test, which gets a
 * copy.
 */
#include "tests/support/loopback/LoopbackConsent.h"

namespace TestSupport {

LoopbackConsent::LoopbackConsent(LoopbackBackend& backend) {
    backend.AddRoute(
        "gdpr",
        [this, &backend](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
            if (received.path != "gdpr/consent" || received.method != "PUT") {
                return std::nullopt;
            }
            std::lock_guard lock(m_mutex);
            Upload upload{received.authPlayerId, {}};
            // A request without a consent_list is still recorded, with an empty list, so the
            // number of uploads matches the requests.
            if (const JsonList* list = received.args.Get("consent_list").AsList()) {
                upload.consentList = *list;
            }
            m_uploads.push_back(std::move(upload));
            return LoopbackBackend::Reply{
                200,
                LoopbackBackend::Envelope(203, "OK", JsonTable{{"hits", JsonTable()}, {"order", JsonList()}},
                                          backend.CurrentServerTime())};
        });
}

std::vector<LoopbackConsent::Upload> LoopbackConsent::Uploads() const {
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

} // namespace TestSupport
