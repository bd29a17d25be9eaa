#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Platform {

// Desktop stand-in for the social network's app-event logger. It is initialised from the start and
// logs nowhere; a test that wants to see the events installs an observer (tests/support has a
// recorder). The game's own path keeps nothing.
class AppEventLogger {
public:
    using Value = std::variant<std::string, int64_t, double, bool>;
    using Parameters = std::vector<std::pair<std::string, Value>>;
    // Parameters absent: the event was logged without any.
    using Observer =
        std::function<void(const std::string& name, const std::optional<Parameters>& parameters)>;

    static bool IsInitialized();
    static void LogAppEvent(const std::string& name);
    static void LogAppEvent(const std::string& name, const Parameters& parameters);
    static void ActivateApp();

    // Main thread only. Returns the observer it replaces.
    static Observer SetObserver(Observer observer);
    // Tests: an SDK that has not finished its start.
    static void SetInitialized(bool initialized);
};

} // namespace Platform
