/*
 * Sends log lines to one process-wide sink, or to stderr while none is set. Write copies the sink
 * under the mutex and calls the copy after unlocking, so a thread already past the copy may still
 * call the old sink once SetSink has returned. LogLatch sits on top and holds back a repeated
 * failure until it is cleared.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    Log::Sink sink;
};

LogState& State() {
    static LogState s;
    return s;
}

const char* LevelName(Log::Level level) {
    switch (level) {
    case Log::Level::INFO:
        return "info";
    case Log::Level::WARNING:
        return "warning";
    case Log::Level::ERROR:
        return "error";
    }
    return "?";
}

} // namespace

void Log::Info(std::string_view text) {
    Write(Level::INFO, text);
}

void Log::Warning(std::string_view text) {
    Write(Level::WARNING, text);
}

void Log::Error(std::string_view text) {
    Write(Level::ERROR, text);
}

void Log::Write(Level level, std::string_view text) {
    LogState& s = State();
    Sink sink;
    {
        std::lock_guard lock(s.mutex);
        sink = s.sink;
    }
    // The sink runs outside the lock so that it may log in turn.
    if (sink) {
        sink(level, std::string(text));
        return;
    }
    // A string_view need not end in a null character, so the length is passed along.
    std::fprintf(stderr, "[engine %s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

Log::Sink Log::SetSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    Sink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

bool LogLatch::Report(Log::Level level, std::string_view text) {
    // Reads the old flag and sets it in one step: of two threads reporting together, one writes.
    if (m_reported.exchange(true, std::memory_order_relaxed)) {
        return false;
    }
    Log::Write(level, text);
    return true;
}

} // namespace Engine
