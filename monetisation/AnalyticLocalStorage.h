#pragma once

#include "backend/JsonValue.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Core::Analytics {

// Batches recorded before the game has a back-end player id, one numbered page file each in the
// persistent data folder, sent and deleted at each settings update once a player id exists.
class AnalyticLocalStorage {
public:
    static constexpr const char* PREFS_KEY = "num_analytics_pages";
    static constexpr const char* SAVE_FILE = "cached_analytics_";
    // Where a page that cannot be read as an array is kept, out of the way of the numbering.
    static constexpr const char* DAMAGED_SUFFIX = ".damaged";

    AnalyticLocalStorage();
    ~AnalyticLocalStorage();
    AnalyticLocalStorage(const AnalyticLocalStorage&) = delete;
    AnalyticLocalStorage& operator=(const AnalyticLocalStorage&) = delete;

    void Init();
    // One page; throws when the page cannot be written (the caller keeps its events).
    void SaveEvents(const std::vector<JsonValue>& events);
    // Sends every stored page as its own batch, once a player id exists.
    void GotUserID();

    int32_t NumPages() const { return m_numPages; }
    static std::filesystem::path PagePath(int32_t n);

private:
    int32_t m_numPages = 0;
};

} // namespace Core::Analytics
