/*
 * Serves one settings document that a test can replace or edit key by key. SetDocument and Set
 * change m_document, raise m_set and stamp the document through Touch; from then on the route
 * answers with it. m_mutex covers the document, its time and the fetch count, which requests and
 * test calls share.
 */
#include "tests/support/loopback/LoopbackGameSettings.h"

#include <chrono>

namespace TestSupport {

LoopbackGameSettings::LoopbackGameSettings(LoopbackBackend& backend) : m_backend(backend) {
    m_document = JsonTable{{"gameID", "dorix"}};
    Touch();
    backend.AddRoute(
        PATH, [this](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
            std::lock_guard lock(m_mutex);
            // Until a test sets a document the back end's stored documents answer.
            if (received.path != PATH || received.method != "GET" || !m_set) {
                return std::nullopt;
            }
            ++m_fetches;
            JsonTable resources{{"hits", JsonTable()},
                                {"order", JsonList()},
                                {"helper_objects", JsonTable{{"settings", m_document}}}};
            return LoopbackBackend::Reply{200,
                                          LoopbackBackend::Success(resources, m_backend.CurrentServerTime())};
        });
}

// Takes no lock itself: SetDocument and Set already hold m_mutex, which one thread cannot lock
// twice, and the constructor calls it before the route exists.
void LoopbackGameSettings::Touch() {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // Strictly later than the last one, however fast the changes come.
    m_updatedOn = std::max(now, m_updatedOn + 1);
    // Written again on every change, because SetDocument swaps in a whole new table that may lack
    // these fields or carry other values.
    m_document.Set("object_type", "game");
    m_document.Set("object_id", "settings");
    m_document.Set("updated_on", m_updatedOn);
    if (!m_document.Contains("created_on")) {
        m_document.Set("created_on", m_updatedOn);
    }
}

void LoopbackGameSettings::SetDocument(JsonTable document) {
    std::lock_guard lock(m_mutex);
    m_document = std::move(document);
    m_set = true;
    Touch();
}

void LoopbackGameSettings::Set(const std::string& key, JsonValue value) {
    std::lock_guard lock(m_mutex);
    // Edits the current document in place, so its other keys stay as they are.
    m_document.Set(key, std::move(value));
    m_set = true;
    Touch();
}

std::int64_t LoopbackGameSettings::UpdatedOn() const {
    std::lock_guard lock(m_mutex);
    return m_updatedOn;
}

int LoopbackGameSettings::Fetches() const {
    std::lock_guard lock(m_mutex);
    return m_fetches;
}

} // namespace TestSupport
