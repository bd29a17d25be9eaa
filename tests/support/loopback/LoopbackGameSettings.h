#pragma once

#include "tests/support/loopback/LoopbackBackend.h"

#include <cstdint>
#include <mutex>

namespace TestSupport {

// "games-settings": the settings document as the helper object "settings" (object type "game").
// Every change gives the document a later "updated_on", so the client's cache takes it.
class LoopbackGameSettings : public LoopbackBackend::Feature {
public:
    static constexpr const char* PATH = "games-settings";

    explicit LoopbackGameSettings(LoopbackBackend& backend);

    // Replaces the document (its identity and "updated_on" are set here); until the first change the
    // back end's stored "games-settings" documents answer.
    void SetDocument(JsonTable document);
    void Set(const std::string& key, JsonValue value);
    std::int64_t UpdatedOn() const;
    int Fetches() const;

private:
    void Touch();

    mutable std::mutex m_mutex;
    JsonTable m_document;
    std::int64_t m_updatedOn = 0;
    int m_fetches = 0;
    bool m_set = false;
    LoopbackBackend& m_backend;
};

} // namespace TestSupport
