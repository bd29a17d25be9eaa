/*
 * Swaps in its own upload sender and app event observer while it lives, and puts the former ones
 * back at the end. Uploads are kept as whole batches, which Records flattens and RecordedNames
 * reduces to event types. App events go to a separate list, so the order between the two kinds is
 * not kept.
 */
#pragma once

#include "backend/JsonValue.h"
#include "monetisation/AnalyticsUpload.h"
#include "platform/AppEventLogger.h"

#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

// Records, for as long as it lives, the batches the back-end provider uploads (instead of queueing
// them) and the app events that reach the social network's stand-in.
class RecordingAnalytics {
public:
    struct AppEvent {
        std::string name;
        // Stays empty when the event came without parameters, which differs from an empty set of
        // them.
        std::optional<Platform::AppEventLogger::Parameters> parameters;
    };

    RecordingAnalytics() {
        // Both callbacks hold this object's address, hence no copies. Recorders that overlap must
        // end in reverse order for the right sender and observer to return.
        m_previousSender = Core::Analytics::AnalyticsUpload::SetSender(
            [this](JsonList events) { m_batches.push_back(std::move(events)); });
        m_previousObserver = Platform::AppEventLogger::SetObserver(
            [this](const std::string& name,
                   const std::optional<Platform::AppEventLogger::Parameters>& parameters) {
                m_appEvents.push_back({name, parameters});
            });
    }
    ~RecordingAnalytics() {
        Core::Analytics::AnalyticsUpload::SetSender(std::move(m_previousSender));
        Platform::AppEventLogger::SetObserver(std::move(m_previousObserver));
    }
    RecordingAnalytics(const RecordingAnalytics&) = delete;
    RecordingAnalytics& operator=(const RecordingAnalytics&) = delete;

    const std::vector<JsonList>& Batches() const { return m_batches; }
    // Every uploaded record, in order.
    std::vector<JsonTable> Records() const {
        std::vector<JsonTable> records;
        for (const JsonList& batch : m_batches) {
            for (const JsonValue& record : batch) {
                // Every record must be a table, as the result is dereferenced unchecked. Batches
                // of two and one records give three, in upload order.
                records.push_back(*record.AsTable());
            }
        }
        return records;
    }
    std::vector<std::string> RecordedNames() const {
        std::vector<std::string> names;
        // Names line up with Records(): index 2 in both is the same record.
        for (const JsonTable& record : Records()) {
            names.push_back(record.Get("event_type").AsString());
        }
        return names;
    }
    const std::vector<AppEvent>& AppEvents() const { return m_appEvents; }
    // Recording goes on afterwards, so a test can drop what the boot produced and look only at
    // later events.
    void Clear() {
        m_batches.clear();
        m_appEvents.clear();
    }

private:
    Core::Analytics::AnalyticsUpload::Sender m_previousSender;
    Platform::AppEventLogger::Observer m_previousObserver;
    std::vector<JsonList> m_batches;
    std::vector<AppEvent> m_appEvents;
};

} // namespace TestSupport
