/*
 * Puts its own sink into the engine's log on construction and gives the former one back on
 * destruction. In between, each line is stored twice: once in the list of all lines and once in
 * the list for its level. The queries search those lists by substring and change nothing.
 */
#pragma once

#include "engine/Log.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// Takes the engine's log lines for as long as it lives (main thread only).
class LogCapture {
public:
    LogCapture() {
        // The former sink is kept but not called, so captured lines don't reach it. Captures that
        // overlap must end in reverse order, or an older sink is put back too early.
        m_previous = Engine::Log::SetSink([this](Engine::Log::Level level, const std::string& text) {
            m_all.push_back(text);
            (level == Engine::Log::Level::ERROR     ? m_errors
             : level == Engine::Log::Level::WARNING ? m_warnings
                                                    : m_others)
                .push_back(text);
        });
    }
    ~LogCapture() { Engine::Log::SetSink(m_previous); }
    // The installed sink holds this object's address, so a copy would not receive lines, and its
    // destructor would restore the former sink too soon.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Errors() const { return m_errors; }
    const std::vector<std::string>& Warnings() const { return m_warnings; }
    // Every line, whatever its level, in order.
    const std::vector<std::string>& Lines() const { return m_all; }
    // Warning and error lines that contain part.
    int CountReported(std::string_view part) const {
        return static_cast<int>(Count(m_errors, part) + Count(m_warnings, part));
    }
    bool HasError(std::string_view part) const { return Count(m_errors, part) > 0; }
    bool HasWarning(std::string_view part) const { return Count(m_warnings, part) > 0; }
    // Lines of any level that contain part.
    size_t CountLines(std::string_view part) const { return Count(m_all, part); }

private:
    static size_t Count(const std::vector<std::string>& lines, std::string_view part) {
        // Counts lines, not occurrences: a line that holds part twice adds one. An empty part
        // matches every line.
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [part](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    Engine::Log::Sink m_previous;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
    std::vector<std::string> m_others;
    std::vector<std::string> m_all;
};
