/*
 * Turns events into JSON records, gathers them in memory and hands them on in batches. An event
 * goes from LogEventInternal through CreateEvent into the cache, and FlushCache empties that when
 * it is full or when a session starts or is flushed. The player id at the time of the flush
 * decides whether the batch is uploaded or saved locally. Error and timed events only leave a log
 * line.
 */
#include "monetisation/TarvoProvider.h"

#include "core/Date.h"
#include "engine/Log.h"
#include "monetisation/AnalyticsUpload.h"
#include "monetisation/UseStatsManager.h"

#include <algorithm>

namespace Core::Analytics {

TarvoProvider::TarvoProvider()
    : Provider(std::string(NAME)), m_localStorage(std::make_unique<AnalyticLocalStorage>()) {
    m_eventCache.reserve(MAX_CACHE_ENTRY_COUNT);
}

bool TarvoProvider::IsEventOnTarvoMandatoryList(std::string_view name) const {
    return m_tarvoList && std::find(m_tarvoList->begin(), m_tarvoList->end(), name) != m_tarvoList->end();
}

void TarvoProvider::LogEventInternal(const std::string& name, const JsonTable* parameters) {
    // Mandatory names are still recorded when recording is switched off.
    if (m_logEvents || IsEventOnTarvoMandatoryList(name)) {
        CacheEvent(name, parameters);
    }
}

void TarvoProvider::LogErrorEventInternal(const std::string& name, const std::string&) {
    Engine::Log::Info("Tarvo analytics: error events are not recorded (" + name + ")");
}

void TarvoProvider::StartTimedEventInternal(const std::string& name, const JsonTable*) {
    Engine::Log::Info("Tarvo analytics: timed events are not recorded (" + name + ")");
}

void TarvoProvider::StopTimedEventInternal(const std::string& name) {
    Engine::Log::Info("Tarvo analytics: timed events are not recorded (" + name + ")");
}

JsonValue TarvoProvider::CreateEvent(const std::string& name, const JsonTable* parameters) {
    JsonTable record;
    record.Reserve(5);
    record.Set("cumulative_session_time", UseStatsManager::GetAccumulativeSessionTimeSeconds());
    record.Set("event_type", name);
    record.Set("parameters", parameters != nullptr ? JsonValue(*parameters) : JsonValue());
    record.Set("device_time_ms", Utils::Date::GetEpochTimeMills());
    // Counts up with each record of this provider object, so records with the same device time can
    // still be put in order.
    record.Set("order", m_order++);
    return JsonValue(std::move(record));
}

void TarvoProvider::CacheEvent(const std::string& name, const JsonTable* parameters) {
    m_eventCache.push_back(CreateEvent(name, parameters));
    // The 30th record triggers the flush. A cache kept after a failed save is tried again with the
    // 31st, which an equality test would miss.
    if (m_eventCache.size() >= MAX_CACHE_ENTRY_COUNT) {
        FlushCache();
    }
}

void TarvoProvider::FlushCache() {
    if (m_eventCache.empty()) {
        return;
    }
    if (!m_userId || m_userId->empty()) {
        // Throws when the page cannot be written; the cache is kept for the next flush.
        m_localStorage->SaveEvents(m_eventCache);
    } else {
        // The records move into the batch: the cache is emptied right after, so nothing is copied.
        AnalyticsUpload::Send(JsonList(std::move(m_eventCache)));
    }
    // A moved-from vector has no guaranteed content, so clear gives it a known state, and reserve
    // brings back the room that may have gone with the move.
    m_eventCache.clear();
    m_eventCache.reserve(MAX_CACHE_ENTRY_COUNT);
}

} // namespace Core::Analytics
