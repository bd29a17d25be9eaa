#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace Core::Utils {

// Named stopwatches that write their start and elapsed time to the diagnostic log.
class PerformanceMeassurement {
public:
    struct WatchObject {
        std::chrono::steady_clock::time_point started;
        int level = 0;
    };
    using LineSink = std::function<void(const std::string& line)>;

    // "[PM]> ", then "\t> " once per level, then key, " - " and text.
    static std::string FormatLine(const std::string& key, const std::string& print, int level);
    static void Print(const std::string& key, const std::string& print, int level);
    // A key already running is restarted.
    static void AddWatch(const std::string& key, int level);
    // A key that is not running prints nothing.
    static void StopWatchAndPrint(const std::string& key);
    static void Clean();

    // Where the lines go (the engine's log unless set); null restores that. Returns the previous.
    static LineSink SetLineSink(LineSink sink);

private:
    static inline std::deque<WatchObject> s_watchPool;
    static inline std::map<std::string, WatchObject> s_dictionary;
    static inline LineSink s_sink;
};

} // namespace Core::Utils
