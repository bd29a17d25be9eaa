/*
 * Answers GET requests for "postcards" from a list that tests fill. PutPostcard and the route
 * share m_postcards under m_mutex. Unlike the levels route, this one also answers while the list
 * is empty.
 */
#include "tests/support/loopback/LoopbackPostcards.h"

namespace TestSupport {

LoopbackPostcards::LoopbackPostcards(LoopbackBackend& backend) {
    backend.AddRoute(
        "postcards",
        [this, &backend](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
            if (received.path != "postcards" || received.method != "GET") {
                return std::nullopt;
            }
            std::lock_guard lock(m_mutex);
            return LoopbackBackend::Reply{
                200, LoopbackBackend::Success(m_postcards.Resources(), backend.CurrentServerTime())};
        });
}

void LoopbackPostcards::PutPostcard(const std::string& id, JsonTable postcard) {
    std::lock_guard lock(m_mutex);
    m_postcards.Put("postcard", id, std::move(postcard));
}

} // namespace TestSupport
