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
        m_previous = Engine::Log::SetSink([this](Engine::Log::Level level, const std::string& text) {
            (level == Engine::Log::Level::ERROR     ? m_errors
             : level == Engine::Log::Level::WARNING ? m_warnings
                                                    : m_others)
                .push_back(text);
        });
    }
    ~LogCapture() { Engine::Log::SetSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Errors() const { return m_errors; }
    const std::vector<std::string>& Warnings() const { return m_warnings; }
    // Warning and error lines that contain part.
    int CountReported(std::string_view part) const {
        const auto contains = [part](const std::string& line) {
            return line.find(part) != std::string::npos;
        };
        return static_cast<int>(std::count_if(m_errors.begin(), m_errors.end(), contains) +
                                std::count_if(m_warnings.begin(), m_warnings.end(), contains));
    }
    bool HasError(std::string_view part) const {
        return std::any_of(m_errors.begin(), m_errors.end(),
                           [part](const std::string& line) { return line.find(part) != std::string::npos; });
    }

private:
    Engine::Log::Sink m_previous;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
    std::vector<std::string> m_others;
};
