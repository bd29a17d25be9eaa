/*
 * Times named spans and prints their start and end as indented lines. AddWatch files a running
 * watch under its key; StopWatchAndPrint looks it up, prints the elapsed milliseconds and moves
 * the watch to a pool for reuse. Lines go to the sink when one is set, otherwise to the log.
 */
#include "core/PerformanceMeassurement.h"

#include "engine/Log.h"

namespace Core::Utils {

std::string PerformanceMeassurement::FormatLine(const std::string& key, const std::string& print, int level) {
    // Key "Load", print "Start" and level 1 give "[PM]> \t> Load - Start".
    std::string line = "[PM]> ";
    for (int i = 0; i < level; ++i) {
        line += "\t> ";
    }
    return line + key + " - " + print;
}

void PerformanceMeassurement::Print(const std::string& key, const std::string& print, int level) {
    const std::string line = FormatLine(key, print, level);
    if (s_sink) {
        s_sink(line);
    } else {
        Engine::Log::Info(line);
    }
}

void PerformanceMeassurement::AddWatch(const std::string& key, int level) {
    Print(key, "Start", level);
    WatchObject watch;
    if (!s_watchPool.empty()) {
        watch = s_watchPool.front();
        s_watchPool.pop_front();
    }
    watch.level = level;
    watch.started = std::chrono::steady_clock::now();
    // A key that is already running is overwritten, so its time starts again from here.
    s_dictionary[key] = watch;
}

void PerformanceMeassurement::StopWatchAndPrint(const std::string& key) {
    const auto it = s_dictionary.find(key);
    if (it == s_dictionary.end()) {
        return;
    }
    // A copy, because the erase below destroys the entry before the watch goes to the pool.
    const WatchObject watch = it->second;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - watch.started);
    Print(key, std::to_string(elapsed.count()), watch.level);
    s_dictionary.erase(it);
    s_watchPool.push_back(watch);
}

void PerformanceMeassurement::Clean() {
    s_dictionary.clear();
    s_watchPool.clear();
}

PerformanceMeassurement::LineSink PerformanceMeassurement::SetLineSink(LineSink sink) {
    LineSink previous = std::move(s_sink);
    s_sink = std::move(sink);
    return previous;
}

} // namespace Core::Utils
