#pragma once

#include "monetisation/Provider.h"

#include <deque>
#include <string>

namespace Core::Analytics {

// Prints events on screen for ten seconds each while its switch is on. Never registered by the game;
// a debug page may register it.
class AnalyticDebugProvider : public Provider {
public:
    static constexpr double VISIBLE_TIME = 10.0;
    static constexpr const char* OBJECT_NAME = "AnalyticsDebug";
    static constexpr const char* CANVAS_NAME = "DebugPopupCanvas";

    AnalyticDebugProvider() : Provider(std::string("Debug")) {}

    static void EnableOnScreenDebug(bool enabled) { s_enabled = enabled; }
    static bool OnScreenDebugEnabled() { return s_enabled; }

    void StartSession() override { Print("START SESSION"); }
    void FlushSession() override { Print("FLUSH SESSION"); }
    void LogAdEventInternal(const std::string& name) override { Print(name); }
    void LogEventInternal(const std::string& name, const JsonTable* parameters) override;
    void LogErrorEventInternal(const std::string& name, const std::string& errorDescription) override {
        Print("ERROR EVENT: " + name + ", " + errorDescription);
    }
    void StartTimedEventInternal(const std::string& name, const JsonTable* parameters) override {
        LogEvent("START TIMED EVENT: " + name, parameters);
    }
    void StopTimedEventInternal(const std::string& name) override { Print("STOP TIMED EVENT: " + name); }

    // Newest first, one line each ending in "\n".
    std::string Text() const;

private:
    struct Line {
        std::string text;
        double time;
    };
    void Print(std::string line);
    void Show();

    static inline bool s_enabled = false;
    std::deque<Line> m_lines;
};

} // namespace Core::Analytics
