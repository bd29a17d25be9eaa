#pragma once

#include "monetisation/AnalyticLocalStorage.h"
#include "monetisation/Provider.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Core::Analytics {

// Records events for the Tarvo back end and sends them in batches of at most 30; without a player id
// each batch becomes a page file instead.
class TarvoProvider : public Provider {
public:
    static constexpr const char* NAME = "Tarvo";
    static constexpr size_t MAX_CACHE_ENTRY_COUNT = 30;
    static constexpr const char* CACHE_KEY = "TarvoAnalyticsProviderCache";

    TarvoProvider();

    void StartSession() override { FlushCache(); }
    void FlushSession() override { FlushCache(); }
    // Ad events are not recorded by the back end.
    void LogAdEventInternal(const std::string&) override {}
    void LogEventInternal(const std::string& name, const JsonTable* parameters) override;
    void LogErrorEventInternal(const std::string& name, const std::string& errorDescription) override;
    void StartTimedEventInternal(const std::string& name, const JsonTable* parameters) override;
    void StopTimedEventInternal(const std::string& name) override;
    virtual void SetMandatoryList(std::optional<std::vector<std::string>> names) {
        m_tarvoList = std::move(names);
    }

    void SetRecordAnalytics(bool log) { m_logEvents = log; }
    bool RecordAnalytics() const { return m_logEvents; }
    bool IsEventOnTarvoMandatoryList(std::string_view name) const;
    void CacheEvent(const std::string& name, const JsonTable* parameters);
    JsonValue CreateEvent(const std::string& name, const JsonTable* parameters);
    void FlushCache();

    size_t CachedCount() const { return m_eventCache.size(); }
    int32_t Order() const { return m_order; }
    AnalyticLocalStorage& LocalStorage() { return *m_localStorage; }

private:
    std::unique_ptr<AnalyticLocalStorage> m_localStorage;
    std::vector<JsonValue> m_eventCache;
    int32_t m_order = 0;
    bool m_logEvents = true;
    std::optional<std::vector<std::string>> m_tarvoList;
};

} // namespace Core::Analytics
