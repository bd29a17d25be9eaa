#pragma once

#include "platform/MediationSdk.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Core::Ads {

// One ad of a unit from the start of its load to its impression, with its load timing.
class MAXImpressionDataWrapper {
public:
    void StartLoading();
    void AdLoaded(const Platform::MediationSdk::AdInfo& ad);
    // Time in the background does not count as load time.
    void OnApplicationPause(bool paused);

    // "empty" without an ad record.
    std::string GetJsonRepresentation() const;

    const std::optional<Platform::MediationSdk::AdInfo>& ImpressionData() const { return m_impressionData; }
    const std::string& AdUniqueId() const { return m_adUniqueId; }
    bool IsLoading() const { return m_loading; }
    std::int64_t LoadStartTime() const { return m_loadStartTime; }
    std::int64_t LoadedTime() const { return m_loadedTime; }

    // A random version-4 GUID in its 36-character hyphenated form.
    static std::string NewGuid();

private:
    std::optional<Platform::MediationSdk::AdInfo> m_impressionData;
    std::string m_adUniqueId;
    bool m_loading = false;
    std::int64_t m_loadStartTime = 0;
    std::int64_t m_loadedTime = 0;
    std::int64_t m_lastPauseTime = 0;
};

} // namespace Core::Ads
