#pragma once

#include "core/BucketKeyTable.h"

#include <functional>

#include <set>
#include <string>
#include <vector>

class JsonTable;
class JsonValue;

namespace Core::Debugging {

// The diagnostic facade. Every logging operation is deliberately silent: no behaviour may depend on
// a log line, and release builds must not pay for them. Callers still name a severity and a channel
// (SharedSystems::Systems or DorixSystems::Systems).
class Debugger {
public:
    enum Severity : int { MESSAGE = 1, WARNING = 16, ERROR = 256 };

    // One channel's record.
    struct System {
        std::string name = "DEFAULT";
        std::vector<std::string> logs;
        bool enableLogging = false;
    };

    using ErrorCallback = std::function<void(const std::string&)>;

    static constexpr const char* SAVE_FILE = "dorix_log.txt";
    static constexpr const char* PREVIOUS_SAVE_FILE = "dorix_log_previous.txt";
    static constexpr const char* PREFS_IM_GUI_ON = SaveKeys::Plain::IM_GUI_ON;

    static void Init(int gameSystemsCount, ErrorCallback errorCallback = nullptr) {
        (void)gameSystemsCount;
        (void)errorCallback;
    }

    static void Log(const std::string&, int severity, int system) { (void)severity, (void)system; }
    static void Log(const std::string&, int system) { (void)system; }
    static void Warning(const std::string&, int system) { (void)system; }
    static void Error(const std::string&, int system) { (void)system; }
    static void Assert(bool condition, const std::string&) { (void)condition; }
    static void LogInternal(int system, const std::string&, int severity) { (void)system, (void)severity; }
    static void ErrorInternal(int system, const std::string&) { (void)system; }

    static void EnableAllSystems(bool) {}
    static void SetLoggingLevel(int) {}
    static void SetLoggingEnabled(bool, int) {}
    static void EnableDebugPopups(bool) {}
    static void TurnOnImGuiDebug(bool) {}
    static void CloseFileStream() {}
    static bool IsImGuiDebugTurnedOn() { return false; }
    // No channel keeps logs.
    static const std::vector<std::string>* GetSystemLogs(int) { return nullptr; }

    static void IgnoreStackTrace(const std::string& stackTrace);
    static const std::set<std::string>& IgnoredStackTraces();

    // level tab characters; empty for level 0 or less.
    static std::string GetTabs(int level);
    // An indented rendering of a table, one member per line; nested tables and lists go deeper.
    static std::string ServerObjectAsString(const JsonTable& hashtable, int level);
};

} // namespace Core::Debugging
