#pragma once

#include "backend/JsonTable.h"
#include "monetisation/Provider.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core::Analytics {

class TarvoProvider;

// The registry the dispatcher hands every event to. Each provider is guarded on its own: one that
// throws loses that call and the others still get it. Main thread only.
class Handler {
public:
    static constexpr const char* PREF_RECORDANALYTICS = "prefs_recordAnalytics";

    // (Re)builds the registry with a fresh back-end provider and social-network provider; the old
    // ones flush first.
    static void Initialize(const std::optional<std::string>& userId);
    static void FlushSession();
    static void SetPlayerRecordTarvoAnalytics(bool recordAnalitycs);

    static void LogEvent(const std::string& eventName, const JsonTable* parameters);
    static void LogAdEvent(const std::string& eventName);
    static void LogErrorEvent(const std::string& eventName, const std::string& description);
    static void StartTimeEvent(const std::string& eventName, const JsonTable* parameters);
    // The parameters are not passed on.
    static void StopTimedEvent(const std::string& eventName, const JsonTable* parameters);

    static void EnableEvents(bool enabled) { State().enabled = enabled; }
    static void RegisterProvider(std::shared_ptr<Provider> provider);
    static void SetUserId(const std::optional<std::string>& userId);
    static void StartSession();
    static void SetSampling();
    static void SetTarvoMandatoryEvents(TarvoProvider& tarvoProvider, bool recordEvents);
    static void GameSettingsReceived();
    static bool DoesListContainsProvider(const std::vector<std::string>& providers, const Provider& provider);

    static const std::vector<std::shared_ptr<Provider>>& Providers() { return State().providers; }

    Handler() = delete;

private:
    struct Registry {
        std::vector<std::shared_ptr<Provider>> providers;
        bool enabled = true;
    };
    static Registry& State();

    template <typename F>
    static void ForEachGuarded(F&& call);
};

} // namespace Core::Analytics
